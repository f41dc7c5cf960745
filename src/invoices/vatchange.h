#pragma once
// "Zmień VAT": gives the goods selected on the goods page one new VAT rate
// while keeping their net prices. The gross sale and export prices are
// recomputed from each item's old rate and the new one.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vatchange {

// The percentage of a rate name: a whole-number name gives its number, a
// label ("zw") or an empty name 0.
double StawkaProcent(const QString& nazwa);
// The firm's rate names in the table's order.
QStringList LoadStawki(db::Database& db);
// Gives every goods row of the list the new rate, in one transaction: when
// a row fails, nothing is changed and the error goes to the caller. Ids with
// no row are skipped. Returns the number of rows changed.
int ZmienStawke(db::Database& db, const QList<qint64>& ids, const QString& nowaStawka);

}  // namespace vatchange

class ChangeTaxForm : public QDialog {
  Q_OBJECT

 public:
  // The ids of the goods selected on the goods page. After "Zapisz" the
  // window closes with Accepted and the caller reloads the goods page.
  explicit ChangeTaxForm(const QList<qint64>& zaznaczone, QWidget* parent = nullptr);

  // Recomputes the current row of a towar recordset that is being edited:
  // brutto and brutto_export keep their net value at the new rate, and vat
  // becomes the new rate's name. An empty price stays empty. The caller
  // stores the row.
  static void Oblicz(db::Recordset& rs, const QString& staraStawka, const QString& nowaStawka);

  QLabel* Label1 = nullptr;
  QComboBox* Combo1 = nullptr;
  QPushButton* Command1 = nullptr;

  void Command1_Click();

 private:
  void Form_Load();
  QList<qint64> zaznaczone_;
};
