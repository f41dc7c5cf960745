#pragma once
// The update wizard "KolvaneUpdate": asks the update service for the newest
// version and says whether the program is current, and if not, what is new
// and the page where the new version can be downloaded. It downloads and
// runs nothing: "Pobierz" opens that page in the browser. Opening writes
// update.ini [general] last, closing writes how (see update_data.h).
#include <QDialog>
#include <QString>

class BlueCommand;
class NumberBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QWidget;
class SendToNet;

class Update : public QDialog {
  Q_OBJECT
 public:
  explicit Update(QWidget* parent = nullptr);

  QWidget* imgUpdTop = nullptr;
  QWidget* imgUpdBottom = nullptr;
  QWidget* dane[2] = {};
  // Welcome page.
  QLabel* Label1 = nullptr;
  QFrame* DblLine[2] = {};
  QLabel* Opis5 = nullptr;
  QComboBox* Combo1 = nullptr;
  // Result page.
  QLabel* Label5 = nullptr;
  QLabel* nInfo[3] = {};
  QLabel* Label3 = nullptr;
  QPlainTextEdit* Text1 = nullptr;
  BlueCommand* ButtonPrev = nullptr;
  BlueCommand* ButtonNext = nullptr;
  BlueCommand* mnuPobierz = nullptr;
  BlueCommand* ButtonClose = nullptr;
  SendToNet* SendToNet1 = nullptr;

  void ButtonNext_Click();
  void ButtonPrev_Click();
  void mnuPobierz_Click();
  void ButtonClose_Click();
  // Turns the service's reply into the result page or a message.
  void ShowVersionReply(const QString& reply);

  // The page where the new version can be downloaded (after a reply naming
  // a different version).
  QString DownloadUrl() const { return downloadUrl_; }

  void done(int result) override;

 private:
  void Form_Load();
  void ShowPage(int page);

  QString downloadUrl_;
  bool closing_ = false;
  // Combo1's edit box: the days between checks, a number box.
  NumberBox* dni_ = nullptr;
};

// The wizard shown modally over the owner.
void ShowUpdateWizard(QWidget* owner);
