/*
 * Lays out a fixed title and a wrapped introduction, with no state and no signals of its own.
 */
#include "app/ui/WelcomePane.h"

#include "app/ui/PaneContext.h"

#include <QLabel>
#include <QVBoxLayout>

namespace carvello::app {

WelcomePane::WelcomePane(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Welcome to Carvello"), this);
    QFont font = title->font();
    font.setBold(true);
    // Scales from the label's own font, so the title follows the desktop's text size: 10 points
    // become 14.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    title->setFont(font);
    layout->addWidget(title);
    auto* text = new QLabel(
        QStringLiteral("Carvello turns contact details you meet in e-mails, web pages and signatures into address-book "
                       "entries. Select some text, copy it and choose \"New Contact from Clipboard\" from the Carvello "
                       "icon in the panel.\n\nUse the buttons above to choose where new contacts are saved, the "
                       "values new contacts start with, the words Carvello knows and the countries you work with."),
        this);
    text->setWordWrap(true);
    layout->addWidget(text);
    // Takes up the spare height, which keeps both labels at the top of a tall window.
    layout->addStretch(1);
}

} // namespace carvello::app
