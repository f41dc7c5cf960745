#pragma once
// "Kursy walut": the loaded rate table, its download from the rates service
// and the firm's option to be reminded of stale rates at start. Shown
// modal from the main window (Edycja > Kursy walut and the start-up
// reminder).
#include <QDialog>
#include <QString>

class BlueCommand;
class QCheckBox;
class QLabel;
class QTableWidget;
class SendToNet;

class Kursy : public QDialog {
  Q_OBJECT

 public:
  // Loading fills the list; with no currency loaded it asks whether to
  // download now, before the window shows.
  explicit Kursy(QWidget* parent = nullptr);

  // Stores a reply that reads as a rate table and reloads; any other reply
  // keeps the file, the loaded table and the download date and warns.
  void SaveKursy(const QString& reply);

  QLabel* lbl = nullptr;
  QTableWidget* Lista = nullptr;
  QCheckBox* Check1 = nullptr;
  BlueCommand* ButtonPobierz = nullptr;
  BlueCommand* ButtonClose = nullptr;
  QLabel* cStatus = nullptr;
  SendToNet* SendToNet1 = nullptr;

  void ButtonPobierz_Click();
  void ButtonClose_Click();

  // Unloading writes Check1 into kursy_auto and stops a running download.
  void done(int result) override;

 private:
  void Form_Load();
  void FillList();

  bool closing_ = false;
};

// Sets the main window's hooks for the rate table and this window.
void InstallKursy();
