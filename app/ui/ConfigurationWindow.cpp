/*
 * Builds the configuration dialog and ties it to its controller. A toolbar click arrives as an
 * action name, is turned into a pane name and goes to the controller; showPane, a method of the
 * controller's view interface, selects the page and checks the matching toolbar item. The panes
 * share one set of field binders, which endEditing commits and reload refreshes. The component at
 * the end makes the window lazily, and makes it before asking the controller to show a pane,
 * because the window registers itself as the view in its constructor.
 */
#include "app/ui/ConfigurationWindow.h"

#include "app/ui/ComponentsPane.h"
#include "app/ui/DefaultsPane.h"
#include "app/ui/HelpPane.h"
#include "app/ui/LexiconTable.h"
#include "app/ui/LexiconPane.h"
#include "app/ui/LocationPane.h"
#include "app/ui/StoragePane.h"
#include "app/ui/UpdatesPane.h"
#include "app/ui/WelcomePane.h"
#include "capture/panel/FieldBinder.h"
#include "capture/panel/ToolbarDelegate.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace carvello::app {

namespace {

constexpr int kWindowWidth = 680;

// An action outside the table gives an empty string, which perform() takes as "not a pane action".
// Welcome has no entry, so no toolbar click leads to it.
QString tabItemOfAction(const QString& action)
{
    static const QHash<QString, QString> items{
        {QStringLiteral("storagePrefs"), QStringLiteral("Storage")},
        {QStringLiteral("componentPrefs"), QStringLiteral("Components")},
        {QStringLiteral("defaultPrefs"), QStringLiteral("Defaults")},
        {QStringLiteral("rulesPrefs"), QStringLiteral("Rules")},
        {QStringLiteral("worldPrefs"), QStringLiteral("World")},
        {QStringLiteral("updatePrefs"), QStringLiteral("Updates")},
        {QStringLiteral("demoPrefs"), QStringLiteral("Help")},
    };
    return items.value(action);
}

capture::panel::ToolbarDelegate::Facts toolbarFacts(const ConfigurationServices& services)
{
    capture::panel::ToolbarDelegate::Facts facts;
    facts.isDayliteInstalled = services.isDayliteInstalled;
    facts.isEntourageInstalled = services.isEntourageInstalled;
    return facts;
}

} // namespace

ConfigurationWindow::ConfigurationWindow(ConfigurationController& controller,
                                         capture::panel::ToolbarDelegate* toolbarDelegate, QWidget* parent)
    : QDialog(parent), controller_(controller)
{
    setObjectName(QStringLiteral("configurationPanel"));
    // A delegate passed in stays the caller's and must outlive the window; ownDelegate_ is filled
    // only when none was given.
    if (!toolbarDelegate) {
        ownDelegate_ = std::make_unique<capture::panel::ToolbarDelegate>(controller.ud(), toolbarFacts(controller.services()));
        toolbarDelegate = ownDelegate_.get();
    }
    delegate_ = toolbarDelegate;
    // The binders must exist before the panes, since every pane but Welcome gets them through the
    // context.
    binders_ = new capture::panel::BinderSet(this);
    const PaneContext context{controller, controller.ud(), *binders_};

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("configureTabView"));
    // The item name serves twice: as the key in panes_ and as the pane's object name, which
    // currentPane() reads back. Both must stay equal for a toolbar rebuild to find the current
    // pane again.
    auto add = [this](const QString& item, QWidget* pane) {
        pane->setObjectName(item);
        pane->setContentsMargins(12, 8, 12, 8);
        stack_->addWidget(pane);
        panes_.insert(item, pane);
    };
    add(QStringLiteral("Welcome"), new WelcomePane(stack_));
    add(QStringLiteral("Storage"), storage_ = new StoragePane(context, stack_));
    add(QStringLiteral("Components"), components_ = new ComponentsPane(context, stack_));
    add(QStringLiteral("Defaults"), defaults_ = new DefaultsPane(context, stack_));
    add(QStringLiteral("Rules"), lexicon_ = new LexiconPane(context, stack_));
    add(QStringLiteral("World"), location_ = new LocationPane(context, stack_));
    add(QStringLiteral("Updates"), updates_ = new UpdatesPane(context, stack_));
    add(QStringLiteral("Help"), help_ = new HelpPane(context, stack_));
    // Runs after the panes are added, because it ends in showPane(), and before the stack enters
    // the layout, so the toolbar takes the first place. The first page added is current here, so
    // the window starts on Welcome.
    rebuildToolbar();
    layout->addWidget(stack_, 1);

    setMinimumWidth(kWindowWidth);
    resize(kWindowWidth, 400);
    setContentHeight(400);
    // Registered last, when the toolbar and all panes the view methods reach are in place.
    controller_.setView(this);
}

ConfigurationWindow::~ConfigurationWindow()
{
    // The controller outlives the window, so its pointer to this view is cleared here.
    controller_.setView(nullptr);
}

QString ConfigurationWindow::currentPane() const
{
    QWidget* current = stack_->currentWidget();
    return current ? current->objectName() : QString();
}

void ConfigurationWindow::rebuildToolbar()
{
    auto* made = new QToolBar(this);
    made->setObjectName(capture::panel::CarvelloPrefWindowToolbarIdentifier);
    made->setMovable(false);
    made->setFloatable(false);
    made->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const int icon = controller_.ud().integerForKey(QStringLiteral("smallToolbarIcon")) == 1 ? 24 : 32;
    made->setIconSize(QSize(icon, icon));
    delegate_->setToolbar(made);
    toolbarGroup_ = delegate_->populate(made, [this](const QString& action) { perform(action); });
    // A later rebuild swaps the toolbar in the same layout place. The old one goes through
    // deleteLater() because the rebuild may be running inside one of its own actions.
    if (toolbar_) {
        layout()->replaceWidget(toolbar_, made);
        toolbar_->deleteLater();
    } else {
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, made);
    }
    toolbar_ = made;
    // The current pane stays selected in the new toolbar.
    showPane(currentPane().isEmpty() ? QStringLiteral("Storage") : currentPane());
}

void ConfigurationWindow::perform(const QString& action)
{
    // For example "rulesPrefs" becomes "Rules". The change of pane goes through the controller
    // instead of straight to the stack; the Help and Updates panes are refreshed after it.
    const QString item = tabItemOfAction(action);
    if (item.isEmpty())
        return;
    controller_.showPane(item);
    // demoPrefs: the help lists are read anew at every showing.
    if (action == QLatin1String("demoPrefs"))
        help_->demoPrefs();
    else if (action == QLatin1String("updatePrefs"))
        updates_->reload();
}

void ConfigurationWindow::showPane(const QString& tabItem)
{
    // An unknown name leaves the current page as it is.
    if (QWidget* pane = panes_.value(tabItem))
        stack_->setCurrentWidget(pane);
    if (!toolbarGroup_)
        return;
    const ConfigurationPane* info = configurationPane(tabItem);
    if (!info) {
        // The welcome pane has no toolbar item: none is selected.
        toolbarGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (QAction* action : toolbarGroup_->actions())
            action->setChecked(false);
        return;
    }
    // Back to exactly one checked item, after Welcome may have allowed none. The item is found by
    // its object name, which must equal the pane's toolbar identifier.
    toolbarGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (QAction* action : toolbarGroup_->actions())
        if (action->objectName() == info->toolbarIdentifier)
            action->setChecked(true);
}

// setFixedHeight() also sets the minimum height, so this is the height last asked for, even before
// a layout pass.
double ConfigurationWindow::contentHeight() const { return stack_->minimumHeight(); }

void ConfigurationWindow::setContentHeight(double height)
{
    // Fractions are cut off: 400.7 gives a stack of 400. With a toolbar hint of 60 the window
    // becomes 460 high; the layout has no margins or spacing to add.
    const int h = static_cast<int>(height);
    stack_->setFixedHeight(h);
    layout()->activate();
    // The height is the pane's; the top edge stays where it is.
    const int total = h + (toolbar_ ? toolbar_->sizeHint().height() : 0);
    setFixedHeight(total);
}

void ConfigurationWindow::centerLocationSplit()
{
    QSplitter* split = location_->split();
    // Without a width yet, the pane's width is worked out as the window's 680 less the 12 pixel
    // margins on both sides: 656, or 328 for each half. An odd 657 splits into 328 and 329, so no
    // pixel is lost.
    const int total = split->width() > 0 ? split->width() : kWindowWidth - 24;
    split->setSizes({total / 2, total - total / 2});
}

void ConfigurationWindow::showStorageTab(const QString& identifier) { storage_->showTab(identifier); }

void ConfigurationWindow::removeStorageTab(const QString& identifier) { storage_->removeTab(identifier); }

void ConfigurationWindow::removeSmsTabs() { storage_->removeSmsTabs(); }

void ConfigurationWindow::showSmsGroups(const QString& storeTab, const QString& caption, const QStringList& groups,
                                        const QString& current)
{
    storage_->showSmsGroups(storeTab, caption, groups, current);
}

QString ConfigurationWindow::noteText() const { return defaults_->noteText()->toPlainText(); }

void ConfigurationWindow::setNoteText(const QString& text) { defaults_->noteText()->setPlainText(text); }

bool ConfigurationWindow::endEditing()
{
    // Leaving a field hands its text over (an open table editor too).
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    // The table editors close before commitAll(), so that text still open in an editor is handed
    // over first. The result is true in every case, so this view never holds up a close.
    lexicon_->endEditing();
    location_->statesTable()->endEditing();
    binders_->commitAll();
    return true;
}

void ConfigurationWindow::reload()
{
    // The Help pane is left out: perform() refreshes it when its toolbar item is chosen.
    binders_->refreshAll();
    storage_->reload();
    components_->reload();
    defaults_->reload();
    lexicon_->reload();
    location_->reload();
    updates_->reload();
}

void ConfigurationWindow::placeUnder(const QRectF& frame)
{
    // An empty frame gives no place to hang the window from, so it stays where it is.
    if (frame.isEmpty())
        return;
    const QRect outer = frameGeometry();
    // Centred under the frame with a one pixel gap. A frame at x 1000, 30 wide and ending at y 24,
    // with a window 680 wide, puts the corner at x 1000 + 15 - 340 = 675 and y 25.
    move(static_cast<int>(frame.x() + 0.5 * frame.width() - 0.5 * outer.width()), static_cast<int>(frame.bottom() + 1.0));
}

void ConfigurationWindow::present()
{
    show();
    raise();
    activateWindow();
}

void ConfigurationWindow::closeEvent(QCloseEvent* event)
{
    // The window's own close commits as the quit does.
    event->accept();
    // QDialog's own closeEvent is not called, so the close does not pass through reject(). The
    // window is only hidden and is used again at the next showing.
    controller_.closeConfigure();
    QDialog::hide();
}

void ConfigurationWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the way through close(), so closeEvent() commits the edits here too.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Return belongs to the fields and tables, not to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

ConfigurationWindowComponent::ConfigurationWindowComponent(platform::UserDefaults& ud, ConfigurationServices services,
                                                           capture::panel::ToolbarDelegate* toolbarDelegate)
    : controller_(std::make_unique<ConfigurationController>(ud, std::move(services))), toolbarDelegate_(toolbarDelegate)
{
}

ConfigurationWindowComponent::~ConfigurationWindowComponent()
{
    // The window goes first, because its destructor still calls the controller.
    window_.reset();
}

ConfigurationWindow& ConfigurationWindowComponent::window()
{
    if (!window_)
        window_ = std::make_unique<ConfigurationWindow>(*controller_, toolbarDelegate_);
    return *window_;
}

void ConfigurationWindowComponent::setupToolbarForWindow()
{
    // Without a window there is nothing to do: its constructor builds the toolbar anyway.
    if (window_)
        window_->rebuildToolbar();
}

void ConfigurationWindowComponent::attachLexiconTables()
{
    // The window is made here if need be, but not before there is a data layer.
    if (controller_->dataLayer())
        window().reload();
}

void ConfigurationWindowComponent::configure(bool welcome)
{
    window();
    controller_->configure(welcome);
}

void ConfigurationWindowComponent::storagePrefs(const QString& storeTab)
{
    // Called for its side effect: the window must be registered as the view before the controller
    // shows a pane. The tab is chosen last, within the Storage pane.
    window();
    controller_->showPane(QStringLiteral("Storage"));
    window_->showStorageTab(storeTab);
}

} // namespace carvello::app
