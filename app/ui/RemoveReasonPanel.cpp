/*
 * Builds the survey shown before an uninstall and hands its outcome to HelpCenter. Each edit is
 * stored in the user defaults first, then toggleChecks asks HelpCenter for the survey's state and
 * adjusts the sample tab and the send button. The two removal buttons start the work in
 * HelpCenter, whose surveyEnded signal closes the panel. The static collectInfo opens the panel
 * and waits for removalFinished, which can come when the panel is already gone.
 */
#include "app/ui/RemoveReasonPanel.h"

#include "app/help/HelpCenter.h"
#include "app/ui/PaneContext.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace carvello::app {

namespace {

// The stored answer is set before the caller connects any signal, so loading it does not write it
// back or run toggleChecks.
QCheckBox* reasonBox(platform::UserDefaults& ud, const QString& key, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(key);
    box->setChecked(ud.boolForKey(key));
    return box;
}

// The object name is more than a label here: the constructor's textChanged slot uses it as the
// settings key to write to.
QLineEdit* textField(platform::UserDefaults& ud, const QString& key, QWidget* parent)
{
    auto* field = new QLineEdit(ud.stringForKey(key), parent);
    field->setObjectName(key);
    return field;
}

} // namespace

RemoveReasonPanel::RemoveReasonPanel(platform::UserDefaults& ud, HelpCenter& help, QWidget* parent)
    : QDialog(parent), ud_(ud), help_(help)
{
    setObjectName(QStringLiteral("removeReasonPanel"));
    setWindowTitle(QStringLiteral("Remove Carvello"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(paneHeading(QStringLiteral("Before Carvello is removed"), this));
    // The note is chosen once, when the panel is built, whereas toggleChecks asks canSendSurvey
    // again after each edit.
    layout->addWidget(paneNote(help.canSendSurvey()
                                   ? QStringLiteral("Please tell its makers why. Your answers go over a secure "
                                                    "connection; nothing else about you is sent.")
                                   : QStringLiteral("No internet connection was found, so your answers cannot be "
                                                    "sent. Carvello can still be removed."),
                               this));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("removeTabView"));
    auto* reasons = new QWidget(tabs_);
    auto* grid = new QGridLayout(reasons);
    // The order matters to the grid below: the first six are plain reasons, the last two are
    // problems with a text field beside them.
    const QList<std::pair<QString, QString>> boxes{
        {QStringLiteral("rmWrongFunctionality"), QStringLiteral("It does not do what I need")},
        {QStringLiteral("rmNotUseOften"), QStringLiteral("I do not use it often")},
        {QStringLiteral("rmInconsistent"), QStringLiteral("Its results are inconsistent")},
        {QStringLiteral("rmTooComplicated"), QStringLiteral("It is too complicated")},
        {QStringLiteral("rmTooExpensive"), QStringLiteral("It costs too much")},
        {QStringLiteral("rmTooCheap"), QStringLiteral("It seems too cheap to be good")},
        {QStringLiteral("rmCouldNotInstall"), QStringLiteral("I could not install it:")},
        {QStringLiteral("rmCouldNotUse"), QStringLiteral("I could not use it:")},
    };
    QHash<QString, QCheckBox*> made;
    for (int i = 0; i < boxes.size(); ++i) {
        QCheckBox* box = reasonBox(ud_, boxes[i].first, boxes[i].second, reasons);
        made.insert(boxes[i].first, box);
        // The first six fill two columns, so index 5 lands in row 2, column 1. Indexes 6 and 7 go
        // to rows 3 and 4 of column 0, which leaves column 1 free for their text fields. Another
        // plain reason would shift these numbers and the fixed rows further down.
        if (i < 6)
            grid->addWidget(box, i / 2, i % 2);
        else
            grid->addWidget(box, i - 3, 0);
        // The answer is stored before toggleChecks, because HelpCenter is asked for the state
        // without being given any values from the panel.
        connect(box, &QCheckBox::toggled, this, [this, key = boxes[i].first](bool on) {
            ud_.setBoolForKey(on, key);
            toggleChecks();
        });
    }
    QLineEdit* installTextField = textField(ud_, QStringLiteral("rmInstallText"), reasons);
    QLineEdit* usageTextField = textField(ud_, QStringLiteral("rmUsageText"), reasons);
    grid->addWidget(installTextField, 3, 1);
    grid->addWidget(usageTextField, 4, 1);
    // A ticked problem box asks for its details.
    connect(made.value(QStringLiteral("rmCouldNotInstall")), &QCheckBox::toggled, this, [installTextField](bool on) {
        if (on)
            installTextField->setFocus();
    });
    connect(made.value(QStringLiteral("rmCouldNotUse")), &QCheckBox::toggled, this, [usageTextField](bool on) {
        if (on)
            usageTextField->setFocus();
    });
    auto* form = new QFormLayout;
    QLineEdit* improve = textField(ud_, QStringLiteral("rmImproveText"), reasons);
    improve->setPlaceholderText(QStringLiteral("What would make Carvello better?"));
    QLineEdit* email = textField(ud_, QStringLiteral("rmEmail"), reasons);
    email->setPlaceholderText(QStringLiteral("Only if you want an answer"));
    form->addRow(QStringLiteral("Better if:"), improve);
    form->addRow(QStringLiteral("Your e-mail:"), email);
    grid->addLayout(form, 5, 0, 1, 2);
    tabs_->addTab(reasons, QStringLiteral("Reasons"));

    // The sample page starts outside the tab view, as a child of the panel. It is hidden
    // explicitly, since Qt would otherwise show it on top of the other controls when the panel
    // opens.
    sampleTab_ = new QWidget(this);
    sampleTab_->setObjectName(QStringLiteral("sampleDataTabViewItem"));
    auto* sampleLayout = new QVBoxLayout(sampleTab_);
    sampleLayout->addWidget(paneNote(QStringLiteral("A text Carvello read wrongly helps its makers most:"), sampleTab_));
    auto* sample = new QPlainTextEdit(ud_.stringForKey(QStringLiteral("rmSampleText")), sampleTab_);
    sample->setObjectName(QStringLiteral("rmSampleText"));
    sampleLayout->addWidget(sample);
    sampleTab_->hide();

    // One slot serves all four fields because each carries its settings key as its object name.
    // Editing the e-mail field, for example, writes to rmEmail.
    for (QLineEdit* field : {installTextField, usageTextField, improve, email})
        connect(field, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            ud_.setStringForKey(text, field->objectName());
            toggleChecks();
        });
    // This signal carries no text, unlike the one of QLineEdit, so the slot reads the whole text
    // back from the editor.
    connect(sample, &QPlainTextEdit::textChanged, this, [this, sample] {
        ud_.setStringForKey(sample->toPlainText(), QStringLiteral("rmSampleText"));
        toggleChecks();
    });
    layout->addWidget(tabs_, 1);

    auto* buttons = new QDialogButtonBox(this);
    send_ = buttons->addButton(QStringLiteral("Send and Remove"), QDialogButtonBox::AcceptRole);
    send_->setObjectName(QStringLiteral("honestFeedback"));
    // A button with the destructive role triggers neither accepted nor rejected of the button box,
    // so its clicked signal is connected separately.
    removeOnly_ = buttons->addButton(QStringLiteral("Remove Only"), QDialogButtonBox::DestructiveRole);
    removeOnly_->setObjectName(QStringLiteral("tooGrumpy"));
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The click does not close the panel, as the button box's accepted signal is not connected to
    // anything. Both buttons are disabled before HelpCenter starts, and the panel waits for
    // surveyEnded.
    connect(send_, &QPushButton::clicked, this, [this] {
        send_->setEnabled(false);
        removeOnly_->setEnabled(false);
        help_.honestFeedback();
    });
    connect(removeOnly_, &QPushButton::clicked, this, [this] {
        send_->setEnabled(false);
        removeOnly_->setEnabled(false);
        help_.tooGrumpy();
    });
    connect(&help_, &HelpCenter::surveyEnded, this, &QDialog::accept);
    // Stored answers may already call for the sample tab or allow sending. This first pass needs
    // tabs_, sampleTab_ and send_, so it stays behind their creation.
    toggleChecks();
    resize(560, sizeHint().height());
}

void RemoveReasonPanel::toggleChecks()
{
    const SurveyState state = help_.toggleChecks();
    // An index of -1 means that the sample tab is not in the view at present, which keeps repeated
    // calls from adding it twice or removing it when it is absent.
    const int at = tabs_->indexOf(sampleTab_);
    if (state.showsSampleTab) {
        if (at < 0)
            tabs_->addTab(sampleTab_, QStringLiteral("Sample Text"));
        tabs_->setCurrentWidget(sampleTab_);
    } else {
        // removeTab takes the page out without deleting it, so sampleTab_ stays valid and comes
        // back later with its text.
        tabs_->setCurrentIndex(0);
        if (at >= 0)
            tabs_->removeTab(at);
    }
    // Remove Only is left alone here, so it stays available when there are no answers or no
    // connection.
    send_->setEnabled(state.hasData && help_.canSendSurvey());
}

// HelpCenter's own collectInfo runs before the panel is built, because the constructor already
// loads the settings and asks for the survey state.
void RemoveReasonPanel::collectInfo(platform::UserDefaults& ud, HelpCenter& help, QWidget* window)
{
    help.collectInfo();
    auto* panel = new RemoveReasonPanel(ud, help, window);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> parent(window);
    // The message hangs on the window and not on the panel, which deletes itself on closing. With
    // the window as context, Qt drops the connection if the window is destroyed first, and the
    // single-shot type drops it after the first signal.
    QObject::connect(&help, &HelpCenter::removalFinished, window, [&help, parent](const QStringList& failures) {
        auto* done = new QMessageBox(QMessageBox::Information, QStringLiteral("Remove Carvello"),
                                     QStringLiteral("All of the Carvello components have been removed"), QMessageBox::Ok,
                                     parent);
        done->setObjectName(QStringLiteral("removalDone"));
        QString text = QStringLiteral("Delete the application - 'Carvello' - after you quit.");
        if (!failures.isEmpty())
            text += QStringLiteral("\n\nThese could not be removed:\n") + failures.join(QLatin1Char('\n'));
        done->setInformativeText(text);
        done->setWindowModality(Qt::WindowModal);
        done->setAttribute(Qt::WA_DeleteOnClose);
        // The message's only button, however it is closed.
        QObject::connect(done, &QMessageBox::finished, &help, [&help](int) { help.sheetDidEndRemove(1); });
        done->open();
    }, Qt::SingleShotConnection);
    panel->open();
}

} // namespace carvello::app
