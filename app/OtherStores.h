#pragma once

#include "app/ShellComponents.h"
#include "stores/TaskStoreAdapter.h"
#include "stores/todos/ToDoPanel.h"

#include <QRect>

#include <functional>
#include <memory>

namespace carvello::platform {
class ClipboardReader;
class UserDefaults;
} // namespace carvello::platform

namespace carvello::stores {
class CarvelloToDos;
} // namespace carvello::stores

namespace carvello::app {

// The stores besides the vCard folder as the program runs them: the to-dos with their panel, the
// calendar folder and the DayLite and Entourage task adapters (not connected until those stores
// are given). The panel is made by the program's maker when a to-do first shows it.
class OtherStores final : public OtherStoresComponent {
public:
    // Makes the to-do panel's window over the settings and the to-dos.
    using ToDoPanelMaker =
        std::function<std::unique_ptr<stores::ToDoPanel>(platform::UserDefaults&, stores::ToDoPanelActions&)>;

    struct Options {
        std::unique_ptr<stores::TaskStoreAdapter> dayliteTasks;   // not connected when empty
        std::unique_ptr<stores::TaskStoreAdapter> entourageTasks; // not connected when empty
        ToDoPanelMaker makeToDoPanel; // no panel (nothing is shown) when empty
        std::function<void()> beep;   // silent when empty
    };

    explicit OtherStores(platform::UserDefaults& ud, Options options = {});
    ~OtherStores() override;

    void setIsEntourageInstalled() override {}
    void setIsDayliteInstalled() override {}
    void setIcalCalendarsArray() override;
    void toDoFromClipboard() override;
    void blankToDo() override;

    void carvelloToDoFromServiceFile(const QString& path);
    void thingsEventFromServiceFile(const QString& path);

    // Where the status item is on the screen, once there is one (the panel hangs under it).
    void setStatusItemFrame(std::function<QRect()> frame) { statusItemFrame_ = std::move(frame); }

    stores::CarvelloToDos& todos() { return *todos_; }

private:
    void ensurePanel();

    platform::UserDefaults& ud_;
    Options options_;
    std::function<QRect()> statusItemFrame_;
    std::unique_ptr<platform::ClipboardReader> clipboard_;
    std::unique_ptr<stores::CarvelloToDos> todos_;
    std::unique_ptr<stores::ToDoPanel> panel_;
};

} // namespace carvello::app
