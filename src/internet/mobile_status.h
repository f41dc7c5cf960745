#pragma once
// InternetStatus "Status połączenia": sends one request through its own
// client once it shows, shows the client's status line while the request
// runs and a "Przerwij" that stops it, then grows to show the service's
// reply as plain text and the button reads "Zamknij". Any way of closing
// stops the request first.
#include <QDialog>
#include <QString>
#include <QTimer>

class BlueCommand;
class QLabel;
class SendToNet;

class InternetStatus : public QDialog {
  Q_OBJECT
 public:
  explicit InternetStatus(QWidget* parent = nullptr);
  ~InternetStatus() override;

  // The request to send when the window shows.
  void SetConnection(const QString& url, const QString& body, const QString& method);

  QLabel* imgUpdBottom = nullptr;
  QLabel* cStatus = nullptr;
  BlueCommand* ButtonClose = nullptr;
  QLabel* cResult = nullptr;
  SendToNet* SendToNet1 = nullptr;
  QTimer onStart;

  // Whether the request has returned (the reply is shown).
  bool Done() const { return done_; }

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnStart();

  QString url_;
  QString body_;
  QString method_;
  bool closed_ = false;
  bool done_ = false;
};
