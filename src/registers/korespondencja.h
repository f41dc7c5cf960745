#pragma once
// "Korespondencja": merges a stored e-mail template (.eml of the
// Korespondencja/ folder of the documents folder) for the contractors or
// customer orders the user selected, writes the message file and hands it
// to the desktop, which opens it in the mail program. The merge itself is
// in korespondencja_data.*.
#include <QDialog>
#include <QList>
#include <QString>

class BlueCommand;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class Korespondencja : public QDialog {
 public:
  explicit Korespondencja(QWidget* parent = nullptr);

  // Keeps the table ("kontrahenci" or "zamowienia") and the selected
  // records' ids in list order.
  void GetInfo(const QString& tableName, const QList<qint64>& ids);

  QTabWidget* SSTab1 = nullptr;
  QComboBox* Combo1 = nullptr;
  QLineEdit* Text1 = nullptr;
  BlueCommand* ButtonPobierz = nullptr;
  BlueCommand* BlueCommand1 = nullptr;
  BlueCommand* ButtonClose = nullptr;

  void ButtonPobierz_Click();
  void BlueCommand1_Click();
  void ButtonClose_Click();

  const QString& TableName() const { return table_; }
  const QList<qint64>& Ids() const { return ids_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  QString folder_;
  QString table_;
  QList<qint64> ids_;
};

// Opens the window modally for the records with those ids of the table (the
// contractors page with "kontrahenci", the orders page with "zamowienia").
void ShowKorespondencja(const QString& tableName, const QList<qint64>& ids);
