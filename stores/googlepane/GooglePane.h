#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::stores::google {
class GoogleSignIn;
}

namespace carvello::stores {

// The Google tab of the Storage preferences: the account box (account and password, locked on
// its "Change" page and editable on its "SaveCancel" page), the status line in its colour, the
// sign-in and sign-out buttons, and the system groups new contacts join. It shows the sign-in's
// state and forwards the user's actions; the password field's text is never shown or logged.
class GooglePane : public QWidget {
    Q_OBJECT
public:
    GooglePane(google::GoogleSignIn& signIn, platform::UserDefaults& ud, QWidget* parent = nullptr);

    QLineEdit* googleAccountField() const { return account_; }
    QLineEdit* pwTextField() const { return password_; }
    QPushButton* savePW() const { return save_; }
    // The page of the account box now shown: "Change" or "SaveCancel".
    QString googleLoginTab() const;
    QLabel* statusLine() const { return status_; }

private:
    void refresh();
    QCheckBox* groupBox(const QString& title, const QString& key);

    google::GoogleSignIn& signIn_;
    platform::UserDefaults& ud_;
    QLineEdit* account_;
    QLineEdit* password_;
    QStackedWidget* buttons_;
    QPushButton* change_;
    QPushButton* cancel_;
    QPushButton* save_;
    QPushButton* signInButton_;
    QPushButton* signOutButton_;
    QLabel* status_;
};

} // namespace carvello::stores
