/*
 * Shows help material supplied by a HelpCenter and passes the user's choices back to it. The
 * constructor builds the tabs without contents; demoPrefs() then connects the HelpCenter's signals
 * and asks it to start. Its signals fill the combo boxes, the credits and, through showDocument(),
 * the answer views. Choices in the boxes travel the other way, to the HelpCenter's setters. The
 * shared filling_ flag keeps the two directions apart, so that refilling a box is not taken for a
 * choice.
 */
#include "app/ui/HelpPane.h"

#include "app/config/ConfigurationController.h"
#include "app/help/HelpCenter.h"
#include "capture/panel/FieldBinder.h"

#include <QBuffer>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace carvello::app {

namespace {

QLabel* emptyNote(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    // Disabled so that it is drawn greyed, as a remark rather than content.
    label->setEnabled(false);
    return label;
}

} // namespace

HelpPane::HelpPane(const PaneContext& context, QWidget* parent) : QWidget(parent), context_(context)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("helpTabView"));
    // The pages are built while this list is initialised, and its order is the tab order. The
    // index passed to setCurrentIndex() below depends on it.
    const QList<std::pair<QWidget*, QString>> pages{{makeAskTab(), QStringLiteral("Ask a Question")},
                                                    {makeFaqTab(), QStringLiteral("Questions and Answers")},
                                                    {makeVideoTab(), QStringLiteral("Screencasts")},
                                                    {makeUseTab(), QStringLiteral("About")}};
    for (const auto& [page, title] : pages)
        tabs_->addTab(page, title);
    layout->addWidget(tabs_);
    // Connected after the tabs are added, so adding them reports nothing, but before the first
    // selection, so the controller hears of "faq" during construction. The pages' object names
    // serve as identifiers here and must not change with the visible titles.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (QWidget* page = tabs_->widget(index))
            context_.controller.tabWillSelect(ConfigurationController::TabView::Help, page->objectName());
    });
    tabs_->setCurrentIndex(1);
}

HelpPane::~HelpPane() = default;

// Returns null when no lookup function is set or it finds nothing. Each handler asks again and
// does nothing without a HelpCenter.
HelpCenter* HelpPane::help() const
{
    const auto& find = context_.controller.services().help;
    return find ? find() : nullptr;
}

QWidget* HelpPane::makeAskTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ask"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(paneHeading(QStringLiteral("Ask the makers of Carvello"), page));
    layout->addWidget(paneNote(QStringLiteral("Your question goes over a secure connection, with your name, your "
                                              "version of Carvello and the stores you use."),
                               page));
    auto* form = new QFormLayout;
    auto* email = new QLineEdit(page);
    email->setPlaceholderText(QStringLiteral("Leave empty for no answer"));
    context_.bind(email, QStringLiteral("helpEmail"));
    auto* request = new QPlainTextEdit(page);
    context_.bind(request, QStringLiteral("helpRequest"));
    form->addRow(QStringLiteral("Reply to:"), email);
    form->addRow(QStringLiteral("Question:"), request);
    layout->addLayout(form, 1);
    auto* buttons = new QHBoxLayout;
    auto* mailLog = new QPushButton(QStringLiteral("Mail the Log…"), page);
    mailLog->setObjectName(QStringLiteral("sendCarvelloLog"));
    auto* viewLog = new QPushButton(QStringLiteral("Show the Log"), page);
    viewLog->setObjectName(QStringLiteral("viewCarvelloLog"));
    send_ = new QPushButton(QStringLiteral("Send Question"), page);
    send_->setObjectName(QStringLiteral("sendHelpRequest"));
    buttons->addWidget(mailLog);
    buttons->addWidget(viewLog);
    buttons->addStretch(1);
    buttons->addWidget(send_);
    layout->addLayout(buttons);
    connect(send_, &QPushButton::clicked, this, [this] {
        // The typed text reaches the settings before it is sent.
        context_.binders.commitAll();
        if (HelpCenter* h = help()) {
            // Prevents a second sending while one is under way. It comes before the call, so a
            // finish reported during the call still leaves the button enabled. The handler that
            // enables it again is connected in connectHelp(), so demoPrefs() must have run first.
            send_->setEnabled(false);
            h->sendHelpRequest();
        }
    });
    connect(mailLog, &QPushButton::clicked, this, [this] {
        if (HelpCenter* h = help())
            h->sendCarvelloLog();
    });
    connect(viewLog, &QPushButton::clicked, this, [this] {
        if (HelpCenter* h = help())
            h->viewCarvelloLog();
    });
    return page;
}

QWidget* HelpPane::makeFaqTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("faq"));
    auto* layout = new QVBoxLayout(page);
    auto* choices = new QFormLayout;
    topics_ = new QComboBox(page);
    topics_->setObjectName(QStringLiteral("faqTopicsArray"));
    faqs_ = new QComboBox(page);
    faqs_->setObjectName(QStringLiteral("faqsArray"));
    choices->addRow(QStringLiteral("Topic:"), topics_);
    choices->addRow(QStringLiteral("Question:"), faqs_);
    layout->addLayout(choices);
    // Holds the two ways of showing an answer, one at a time: the PDF view and the text browser.
    // showDocument() picks between them.
    faqType_ = new QStackedWidget(page);
    faqType_->setObjectName(QStringLiteral("faqTypeTabView"));
    pdf_ = new QPdfDocument(this);
    // A member and not a local buffer, because the PDF document goes on reading from it after
    // loading.
    pdfBytes_ = new QBuffer(this);
    pdfView_ = new QPdfView(faqType_);
    pdfView_->setObjectName(QStringLiteral("pdf"));
    pdfView_->setDocument(pdf_);
    pdfView_->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    faqText_ = new QTextBrowser(faqType_);
    faqText_->setObjectName(QStringLiteral("string"));
    // Keeps a clicked link from replacing the answer in the browser.
    faqText_->setOpenLinks(false);
    faqType_->addWidget(pdfView_);
    faqType_->addWidget(faqText_);
    // The text view comes first, as it carries the placeholder text shown until an answer arrives.
    faqType_->setCurrentWidget(faqText_);
    faqText_->setPlaceholderText(QStringLiteral("The answers are read from the Carvello web site."));
    layout->addWidget(faqType_, 1);
    connect(topics_, &QComboBox::currentTextChanged, this, [this](const QString& topic) {
        // While fill() is at work the change comes from the program, and reporting it back would
        // overwrite the current topic with a passing entry.
        if (HelpCenter* h = help(); h && !filling_)
            h->setCurrentFaqTopic(topic);
    });
    connect(faqs_, &QComboBox::currentTextChanged, this, [this](const QString& title) {
        if (HelpCenter* h = help(); h && !filling_) {
            // The title is set first because chooseFAQ() takes none and has to work from the
            // current one.
            h->setCurrentFaq(title);
            h->chooseFAQ();
        }
    });
    return page;
}

QWidget* HelpPane::makeVideoTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("video"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(paneHeading(QStringLiteral("Short films about Carvello"), page));
    layout->addWidget(paneNote(QStringLiteral("A screencast plays in your desktop's movie player."), page));
    auto* row = new QHBoxLayout;
    screencasts_ = new QComboBox(page);
    screencasts_->setObjectName(QStringLiteral("screencastsArray"));
    screencasts_->setMinimumWidth(280);
    play_ = new QPushButton(QStringLiteral("Play"), page);
    play_->setObjectName(QStringLiteral("playScreencast"));
    row->addWidget(screencasts_, 1);
    row->addWidget(play_);
    layout->addLayout(row);
    // Shown while the list of screencasts is empty; demoPrefs() and the movieChanged handler
    // switch it.
    movieNote_ = emptyNote(QStringLiteral("No screencast could be found."), page);
    layout->addWidget(movieNote_, 1);
    connect(screencasts_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
        if (HelpCenter* h = help(); h && !filling_)
            h->setCurrentScreencast(name);
    });
    connect(play_, &QPushButton::clicked, this, [this] {
        if (HelpCenter* h = help())
            h->playScreencast();
    });
    return page;
}

QWidget* HelpPane::makeUseTab()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("use"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(paneHeading(QStringLiteral("Handing text to Carvello"), page));
    layout->addWidget(paneNote(QStringLiteral("Select or copy a signature, a web page or a table row, then press "
                                              "Carvello's hot key, choose a capture from its tray menu, or use the "
                                              "file manager's and the Services actions of the Configure pane."),
                               page));
    layout->addWidget(paneHeading(QStringLiteral("Credits"), page));
    // Stays empty until the HelpCenter sends its credits.
    credits_ = new QTextBrowser(page);
    credits_->setObjectName(QStringLiteral("creditsTextView"));
    credits_->setOpenLinks(false);
    layout->addWidget(credits_, 1);
    return page;
}

void HelpPane::connectHelp()
{
    HelpCenter* h = help();
    // Connects once per HelpCenter. demoPrefs() may run many times, and without this check each
    // run would add a further set of handlers.
    if (!h || h == connected_)
        return;
    connected_ = h;
    // The handlers below capture h directly. It is also the sender, so they cannot run after it is
    // gone.
    connect(h, &HelpCenter::screencastsChanged, this,
            [this, h] { fill(screencasts_, h->screencastsArray(), h->currentScreencast()); });
    connect(h, &HelpCenter::movieChanged, this, [this, h] {
        play_->setEnabled(!h->movieAddress().isEmpty());
        movieNote_->setVisible(h->screencastsArray().isEmpty());
    });
    connect(h, &HelpCenter::faqTopicsChanged, this, [this, h] { fill(topics_, h->faqTopicsArray(), h->currentFaqTopic()); });
    connect(h, &HelpCenter::faqsChanged, this, [this, h] {
        // The topics are refilled too, so that the topic shown matches the questions listed under
        // it.
        fill(topics_, h->faqTopicsArray(), h->currentFaqTopic());
        fill(faqs_, h->faqsArray(), h->currentFaq());
        // With no questions, an earlier answer must not stay in view. Clearing the browser brings
        // back its placeholder text.
        if (h->faqsArray().isEmpty()) {
            faqType_->setCurrentWidget(faqText_);
            faqText_->clear();
        }
    });
    connect(h, &HelpCenter::documentReady, this,
            [this](FaqKind kind, const QByteArray& pdf, const QString& text) { showDocument(static_cast<int>(kind), pdf, text); });
    connect(h, &HelpCenter::creditsChanged, this, [this](const QString& html) {
        // Empty text stands for credits that could not be fetched.
        if (html.isEmpty())
            credits_->setPlainText(QStringLiteral("The credits could not be read from the Carvello web site."));
        else
            credits_->setHtml(html);
    });
    connect(h, &HelpCenter::helpRequestFinished, this, [this] { send_->setEnabled(true); });
}

// Run by the pane's owner to bring the contents up to date. The connections come first, so that
// signals sent during h->demoPrefs() are already received.
void HelpPane::demoPrefs()
{
    connectHelp();
    HelpCenter* h = help();
    // Sets the Play button and the note for the case without a HelpCenter too, where no signal
    // will ever do it.
    play_->setEnabled(h && !h->movieAddress().isEmpty());
    movieNote_->setVisible(!h || h->screencastsArray().isEmpty());
    if (!h)
        return;
    h->demoPrefs();
    context_.binders.refreshAll();
    // Found by object name, so this does not depend on the tab order. Without a HelpCenter the
    // function has already returned and the tab stays as it was.
    tabs_->setCurrentWidget(tabs_->findChild<QWidget*>(QStringLiteral("faq")));
}

void HelpPane::fill(QComboBox* box, const QStringList& items, const QString& current)
{
    // Makes the change handlers of the boxes ignore the clearing, adding and selecting below.
    filling_ = true;
    box->clear();
    box->addItems(items);
    // An entry that is not found gives -1, raised to 0. With the items A and B and the current
    // text C, the box shows A, and the HelpCenter is not told, since filling_ is still set. An
    // empty list leaves nothing selected.
    box->setCurrentIndex(std::max<qsizetype>(0, items.indexOf(current)));
    box->setEnabled(!items.isEmpty());
    filling_ = false;
}

// The kind arrives as the integer value of a FaqKind and is converted back here. Pdf uses the
// bytes; Text and Rtf use the text.
void HelpPane::showDocument(int kind, const QByteArray& pdf, const QString& text)
{
    switch (static_cast<FaqKind>(kind)) {
    case FaqKind::Pdf:
        // The document is closed before the buffer it reads from, and the buffer before its data
        // is replaced, since QBuffer does not accept new data while open.
        pdf_->close();
        pdfBytes_->close();
        pdfBytes_->setData(pdf);
        pdfBytes_->open(QIODevice::ReadOnly);
        pdf_->load(pdfBytes_);
        // The status after loading decides the view: on an error the text browser comes forward
        // with a message instead of an empty PDF view.
        faqType_->setCurrentWidget(pdf_->status() == QPdfDocument::Status::Error ? static_cast<QWidget*>(faqText_) : pdfView_);
        if (pdf_->status() == QPdfDocument::Status::Error)
            faqText_->setPlainText(QStringLiteral("This answer could not be read."));
        break;
    case FaqKind::Text:
        faqType_->setCurrentWidget(faqText_);
        // Set as plain text, so markup characters in the answer show as they are.
        faqText_->setPlainText(text.isEmpty() ? QStringLiteral("This answer could not be read.") : text);
        break;
    case FaqKind::Rtf:
        // The text for this kind is handed to setHtml(), so it has to arrive as HTML and not as
        // raw RTF.
        faqType_->setCurrentWidget(faqText_);
        if (text.isEmpty())
            faqText_->setPlainText(QStringLiteral("This answer could not be read."));
        else
            faqText_->setHtml(text);
        break;
    // Leaves the answer on display untouched.
    case FaqKind::None: break;
    }
}

} // namespace carvello::app
