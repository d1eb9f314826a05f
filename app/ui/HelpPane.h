#pragma once

#include "app/ui/PaneContext.h"

#include <QWidget>

class QBuffer;
class QComboBox;
class QLabel;
class QLineEdit;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTextBrowser;

namespace carvello::app {

class HelpCenter;

// The Help pane: questions to the makers, the FAQ documents by topic (PDF, text, RTF), the
// screencasts and the credits. The lists come from the help feature when the pane is shown.
class HelpPane : public QWidget {
    Q_OBJECT
public:
    HelpPane(const PaneContext& context, QWidget* parent = nullptr);
    ~HelpPane() override;

    // demoPrefs: the lists and the credits are fetched anew.
    void demoPrefs();

    QTabWidget* helpTabView() const { return tabs_; }
    QStackedWidget* faqTypeTabView() const { return faqType_; }
    QPdfDocument* pdfDocument() const { return pdf_; }
    QTextBrowser* faqTextView() const { return faqText_; }
    QTextBrowser* creditsTextView() const { return credits_; }
    QComboBox* topicChoice() const { return topics_; }
    QComboBox* faqChoice() const { return faqs_; }
    QComboBox* screencastChoice() const { return screencasts_; }

private:
    HelpCenter* help() const;
    void connectHelp();
    void fill(QComboBox* box, const QStringList& items, const QString& current);
    void showDocument(int kind, const QByteArray& pdf, const QString& text);
    QWidget* makeAskTab();
    QWidget* makeFaqTab();
    QWidget* makeVideoTab();
    QWidget* makeUseTab();

    PaneContext context_;
    HelpCenter* connected_ = nullptr;
    QTabWidget* tabs_;
    QComboBox* topics_ = nullptr;
    QComboBox* faqs_ = nullptr;
    QStackedWidget* faqType_ = nullptr;
    QPdfView* pdfView_ = nullptr;
    QPdfDocument* pdf_ = nullptr;
    QBuffer* pdfBytes_ = nullptr;
    QTextBrowser* faqText_ = nullptr;
    QComboBox* screencasts_ = nullptr;
    QPushButton* play_ = nullptr;
    QLabel* movieNote_ = nullptr;
    QTextBrowser* credits_ = nullptr;
    QPushButton* send_ = nullptr;
    bool filling_ = false;
};

} // namespace carvello::app
