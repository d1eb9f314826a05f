/*
 * Hands the arguments to the shared relay program with the to-do kind; its result is the exit
 * status.
 */
#include "relays/Relay.h"

int main(int argc, char** argv) { return carvello::relays::runRelayProgram(carvello::relays::RelayKind::ToDo, argc, argv); }
