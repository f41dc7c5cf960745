#include "invoices/print/stamp.h"

#include <QChar>
#include <QPair>

#include "shared/firmadane.h"
#include "shared/state.h"

namespace invoiceprint {

namespace {

// Where a value begins and ends in the text being filled: two code points
// that Unicode keeps out of any text interchanged.
constexpr QChar kValueStart(0xFDD0);
constexpr QChar kValueEnd(0xFDD1);

QString WithoutMarks(QString text) {
  text.remove(kValueStart);
  text.remove(kValueEnd);
  return text;
}

// One line of the filled text: the text before its first value (its
// label), its values each with the text before it, and the text after the
// last value.
struct FilledLine {
  QString label;
  QList<CzescWiersza> values;
  QString tail;
  bool hasValues = false;
};

QString PrintLine(FilledLine& line) {
  if (!line.hasValues) return line.label;
  const QString values = ZlozWiersz(line.values);
  if (values.isEmpty()) return line.label;
  const bool lastPrints = !line.values.last().tekst.trimmed().isEmpty();
  return line.label + values + (lastPrints ? line.tail : QString());
}

// Prints the marked text line by line by the address rule; a value's own
// line breaks stay inside it.
QString PrintMarked(const QString& marked) {
  QList<QPair<QString, bool>> lines;  // the line, and whether it prints
  QList<QString> breaks;              // the line end after each line
  FilledLine line;
  QString literal;
  QString value;
  int depth = 0;
  auto endLine = [&](const QString& lineEnd) {
    if (line.hasValues)
      line.tail = literal;
    else
      line.label = literal;
    const QString printed = PrintLine(line);
    const bool prints = !line.hasValues || !printed.trimmed().isEmpty();
    lines.append({printed, prints});
    breaks.append(lineEnd);
    line = FilledLine();
    literal.clear();
  };
  for (qsizetype i = 0; i < marked.size(); ++i) {
    const QChar c = marked.at(i);
    if (c == kValueStart) {
      // A later pair's value inside an earlier one belongs to that one.
      if (depth++ == 0) value.clear();
      continue;
    }
    if (c == kValueEnd) {
      if (depth > 0 && --depth == 0) {
        if (line.hasValues)
          line.values.append({literal, value});
        else {
          line.label = literal;
          line.values.append({QString(), value});
          line.hasValues = true;
        }
        literal.clear();
      }
      continue;
    }
    if (depth > 0) {
      value += c;
      continue;
    }
    if (c == QLatin1Char('\n')) {
      const bool crlf = literal.endsWith(QLatin1Char('\r'));
      if (crlf) literal.chop(1);
      endLine(crlf ? QStringLiteral("\r\n") : QStringLiteral("\n"));
      continue;
    }
    literal += c;
  }
  endLine(QString());
  QString printed;
  QString pendingBreak;
  bool any = false;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!lines[i].second) continue;
    if (any) printed += pendingBreak;
    printed += lines[i].first;
    pendingBreak = breaks[i];
    any = true;
  }
  return printed;
}

}  // namespace

QString FillTemplate(QString& text, const QList<StampPair>& pairs, const PrintRecord& record) {
  QString marked = WithoutMarks(text);
  for (const StampPair& pair : pairs) {
    QString value;
    const QString reference = pair.value.typeId() == QMetaType::QString ? pair.value.toString() : QString();
    if (reference.startsWith(QLatin1Char('@'))) {
      value = NzStr(record.Field(reference.mid(1)));
    } else {
      value = ToText(pair.value);
    }
    value = WithoutMarks(value);
    if (!pair.caption) value = kValueStart + value + kValueEnd;
    marked.replace(QLatin1Char('[') + pair.name + QLatin1Char(']'), value, Qt::CaseSensitive);
  }
  text = PrintMarked(marked);
  return text;
}

QString TaxIdCaption(bool foreign) { return foreign ? QStringLiteral("ID-Nr") : QStringLiteral("NIP"); }

QList<StampPair> CompanyPairs(bool foreign, const QVariant& kontoNumer, const QVariant& kontoNazwa,
                              const QVariant& kontoBic) {
  // An invoice stored before it had a bank account of its own holds Null
  // there: it prints without an account rather than failing the printout.
  const auto text = [](const QVariant& v) { return v.isNull() ? QVariant(QString()) : v; };
  return {
      {QStringLiteral("Nazwa"), QStringLiteral("@nazwa_firmy")},
      {QStringLiteral("Kod"), QStringLiteral("@kod")},
      {QStringLiteral("Ulica"), QStringLiteral("@ul")},
      {QStringLiteral("Miejscowość"), QStringLiteral("@miejscowosc")},
      {QStringLiteral("NIP/Id-Nr"), TaxIdCaption(foreign), true},
      {QStringLiteral("NIP"), QStringLiteral("@nip")},
      {QStringLiteral("REGON"), QStringLiteral("@regon")},
      {QStringLiteral("Konto - numer"), text(kontoNumer)},
      {QStringLiteral("Konto - nazwa"), text(kontoNazwa)},
      {QStringLiteral("Konto - BIC"), text(kontoBic)},
      {QStringLiteral("Telefon"), QStringLiteral("@tel")},
      {QStringLiteral("Fax"), QStringLiteral("@fax")},
      {QStringLiteral("Komórka"), QStringLiteral("@kom")},
      {QStringLiteral("E-mail"), QStringLiteral("@email")},
      {QStringLiteral("WWW"), QStringLiteral("@www")},
  };
}

QList<StampPair> ContractorPairs(bool foreign, bool withSymbol) {
  QList<StampPair> pairs = {
      {QStringLiteral("Nazwa"), QStringLiteral("@faktury.nazwisko")},
      {QStringLiteral("Kod"), QStringLiteral("@faktury.kod")},
  };
  if (withSymbol) pairs.append({QStringLiteral("Symbol"), QStringLiteral("@faktury.symbol")});
  pairs.append({
      {QStringLiteral("Ulica"), QStringLiteral("@faktury.ulica")},
      {QStringLiteral("Miejscowość"), QStringLiteral("@faktury.miejscowosc")},
      {QStringLiteral("NIP/Id-Nr"), TaxIdCaption(foreign), true},
      {QStringLiteral("NIP"), QStringLiteral("@faktury.nip")},
      {QStringLiteral("REGON"), QStringLiteral("@regon")},
      {QStringLiteral("Konto - numer"), QStringLiteral("@nr_konta")},
      {QStringLiteral("Konto - nazwa"), QStringLiteral("@bank")},
      {QStringLiteral("Konto - BIC"), QStringLiteral("@bic")},
      {QStringLiteral("Telefon"), QStringLiteral("@tel")},
      {QStringLiteral("Fax"), QStringLiteral("@fax")},
      {QStringLiteral("Komórka"), QStringLiteral("@kom")},
      {QStringLiteral("E-mail"), QStringLiteral("@email")},
      {QStringLiteral("WWW"), QStringLiteral("@www")},
  });
  return pairs;
}

}  // namespace invoiceprint
