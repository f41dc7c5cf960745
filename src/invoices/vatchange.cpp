#include "invoices/vatchange.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "database/tables_columns.h"
#include "invoices/vat.h"
#include "platform/storedvalue.h"
#include "platform/vb.h"
#include "shared/guard.h"
#include "shared/state.h"

namespace vatchange {

double StawkaProcent(const QString& nazwa) { return vat::ProcentCalkowity(nazwa); }

QStringList LoadStawki(db::Database& db) { return vat::Stawki(db); }

int ZmienStawke(db::Database& db, const QList<qint64>& ids, const QString& nowaStawka) {
  db::Transaction transaction(db);
  int changed = 0;
  for (qint64 id : ids) {
    db::RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM towar WHERE id = ?"), {id});
    if (!rs->Eof()) {
      rs->Edit();
      ChangeTaxForm::Oblicz(*rs, NzStr(rs->Field(QStringLiteral("vat"))), nowaStawka);
      rs->Update();
      ++changed;
    }
    CloseRecordset(rs);
  }
  transaction.Commit();
  return changed;
}

}  // namespace vatchange

ChangeTaxForm::ChangeTaxForm(const QList<qint64>& zaznaczone, QWidget* parent)
    : QDialog(parent), zaznaczone_(zaznaczone) {
  setObjectName(QStringLiteral("ChangeTaxForm"));
  setWindowTitle(QStringLiteral("Zmień VAT"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // 3735 x 1260 twips; controls placed in pixels at 15 twips each.
  setFixedSize(249, 84);
  Label1 = new QLabel(QStringLiteral("Zmień stawkę Vat na:"), this);
  Label1->setGeometry(16, 16, 113, 17);
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setEditable(false);
  Combo1->setGeometry(136, 16, 97, 21);
  Command1 = new QPushButton(QStringLiteral("Zapisz"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(136, 48, 97, 25);
  connect(Command1, &QPushButton::clicked, this, Guarded(this, &ChangeTaxForm::Command1_Click));
  Form_Load();
}

void ChangeTaxForm::Form_Load() {
  if (CurrentDatabase && CurrentDatabase->IsOpen()) {
    try {
      Combo1->addItems(vatchange::LoadStawki(*CurrentDatabase));
    } catch (const db::Error&) {
      // The list keeps the rates read so far.
    }
  }
  if (Combo1->count() > 0) Combo1->setCurrentIndex(0);
  // Without a rate to choose there is nothing to save.
  Command1->setEnabled(Combo1->count() > 0);
}

void ChangeTaxForm::Oblicz(db::Recordset& rs, const QString& staraStawka, const QString& nowaStawka) {
  const double pOld = vatchange::StawkaProcent(staraStawka);
  const double pNew = vatchange::StawkaProcent(nowaStawka);
  for (const companydb::Column& column : {companydb::towar::brutto, companydb::towar::brutto_export}) {
    const QVariant value = rs.Field(QString::fromLatin1(column.name));
    if (value.isNull() || !value.isValid()) continue;
    // A price no number of its kind is (an older file's "abc", 1e20) has no
    // net price to keep: it stays as it is stored, marked wherever shown.
    const stored::Number brutto = companydb::Read(value, column);
    if (!brutto.InBound()) continue;
    // The net price kept is the quotient form, as this change always
    // computed it; the new gross is stored unrounded.
    const double netto = vat::NettoZBruttoIloraz(brutto.Summed(), pOld);
    rs.SetField(QString::fromLatin1(column.name), vat::BruttoZNetto(netto, pNew));
  }
  rs.SetField(QStringLiteral("vat"), nowaStawka);
}

void ChangeTaxForm::Command1_Click() {
  if (Combo1->currentIndex() < 0) return;
  try {
    if (!CurrentDatabase || !CurrentDatabase->IsOpen())
      throw db::Error(db::errCannotOpen, QStringLiteral("Brak otwartej bazy danych."));
    vatchange::ZmienStawke(*CurrentDatabase, zaznaczone_, Combo1->currentText());
  } catch (const db::Error& e) {
    ShowDatabaseError(e);
    return;
  }
  accept();
}
