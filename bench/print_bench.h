#pragma once
// What the printout benchmarks share: the process's peak resident memory, a
// 1200-dpi A4 PDF printer as PrinterDC, and a new firm's file as
// CurrentDatabase with its options.
#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QString>
#include <memory>

#include "database/companydb.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "reports/vbreport.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace printbench {

// VmHWM in megabytes; 0 when it cannot be read.
inline double PeakMegabytes() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

// The rows of every table of a report: what a gathering and build made.
inline int TableRows(VBReport& report) {
  int rows = 0;
  for (int t = 0; t < report.TablesCount(); ++t) rows += report.Tables(t)->GetRowsCount();
  return rows;
}

inline void UsePdfPrinter(const QString& pdf) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(pdf);
  printer->setResolution(1200);
  printer->setPageSize(QPageSize(QPageSize::A4));
  PrinterDC = std::move(printer);
}

// A new firm's file in the folder, opened as CurrentDatabase; false when it
// cannot be made.
inline bool OpenNewFirm(const QString& folder) {
  const QString path = folder + "/BazaDanych.zvd";
  {
    vb::MsgBoxCapture quiet;
    if (!CreateCompanyDatabase(path)) return false;
  }
  CurrentDatabase = db::Database::Open(path, DatabasePassword());
  WriteCompanySeedRows(*CurrentDatabase, "Kolvane Bench Sp. z o.o.");
  return true;
}

}  // namespace printbench
