#pragma once

#include <QStringList>

namespace carvello::app {

// `carvello COMMAND ...`: sends one scripting command to the running program, starting it when
// none runs, as the script runner of the desktop would:
//   carvello contactFromFile PATH [--vacuum|--no-vacuum] [--auto-save|--no-auto-save]
//   carvello contactFromString [TEXT] [...]        carvello contactFromClipboard [...]
//   carvello contactsFromFileList PATH... [--vacuum|--no-vacuum]
//   carvello contactFromServiceFile PATH  |  todoFromServiceFile PATH  |  thingsEventFromServiceFile PATH
//   carvello stopCarvello
namespace CommandLineClient {

// True when the arguments (without the program's name) ask for the client: a command name, or
// --help / -h.
bool handles(const QStringList& arguments);

// Runs the client; the process's exit status: 0 when the command was taken, 1 when it was refused
// or the program could not be reached or started, 2 for a command line it cannot read. Needs a
// Qt application object.
int run(const QStringList& arguments);

// The text --help prints.
QString helpText();

} // namespace CommandLineClient
} // namespace carvello::app
