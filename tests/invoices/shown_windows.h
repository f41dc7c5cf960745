#pragma once
// What the invoice windows open after a save, read off the windows as they
// are shown through the modal seam: the print window and the warehouse
// document editor. The answers record each window and close it unchanged.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include "../reports/report_fixture.h"
#include "documents/magazyn_newdoc.h"
#include "documents/magazyn_open.h"
#include "reports/printing.h"
#include "reports/vbreport.h"
#include "shared/modal.h"
#include "support/testsupport.h"

namespace shown {

// One print window: the printout's name and the titles of the documents it
// prints.
struct Printout {
  QString name;
  QStringList titles;
};

// The warehouse editor as it is shown: its kind, its stock flags, the
// invoice number and, per line, the name, the quantity and the goods id.
inline MagazynNewDocRequest ShownDocument() {
  MagazynNewDoc& editor = MagazynNewDoc::Instance();
  MagazynNewDocRequest r;
  r.Rodzaj = int(editor.Rodzaj);
  r.nDontChangeQuantity = editor.nDontChangeQuantity;
  r.poleChange = editor.poleChange->isChecked();
  r.poleChangeEnabled = editor.poleChange->isEnabled();
  r.NumerFaktury = editor.poletxt[2]->text();
  for (int row = 0; row < editor.Lista->rowCount(); ++row) {
    MagazynNewDocLine line;
    auto cell = [&](int column) {
      const QTableWidgetItem* item = editor.Lista->item(row, column);
      return item ? item->text() : QString();
    };
    line.Nazwa = cell(0);
    line.Ilosc = cell(3);
    line.TowarId = editor.ListaId().value(row);
    r.Lista << line;
  }
  return r;
}

// While `capture` lives, every print window and warehouse editor shown is
// recorded and closed; printing needs a printer, here a PDF file.
inline void RecordPrintsAndDocuments(ModalCapture& capture, QList<Printout>& prints,
                                     QList<MagazynNewDocRequest>& documents) {
  reporttest::UsePdfPrinter(300, 0);
  capture.Answer(
      "Drukuj",
      [&prints](QDialog& dialog) {
        auto& window = static_cast<Drukuj&>(dialog);
        Printout printout{window.Nazwa->text(), {}};
        for (const VBReport* report : window.ReportsListRef()) printout.titles << report->Title;
        prints.append(printout);
        testsupport::ClickButton(window, "Zamknij");
      },
      true);
  capture.Answer(
      "MagazynNewDoc",
      [&documents](QDialog& dialog) {
        documents.append(ShownDocument());
        // Closed without the editor's "discard?" question.
        dialog.done(QDialog::Rejected);
      },
      true);
}

}  // namespace shown
