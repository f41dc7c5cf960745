#include "invoices/sumator.h"

#include <algorithm>

#include "platform/vatmath.h"
#include "platform/vb.h"
#include "shared/settings.h"
#include "shared/state.h"

namespace {

// A number from its general text (the line records hold them so); 0 for
// anything that is no number.
double Number(const QString& text) {
  bool ok = false;
  const double value = vb::CDbl(text, &ok);
  return ok ? value : 0.0;
}

// The mode as a whole number; a value the option cannot hold (beyond a
// 16-bit whole number, as a hand-edited file may have) takes the default.
int ModeFromOptions() {
  if (!AppOptions) return cSumator::ColumnSums;
  const QString text = AppOptions->GetOption(QStringLiteral("faktury_wedlug")).trimmed();
  bool ok = false;
  const double value = vb::CDbl(text, &ok);
  if (!ok || !(value > -32768.5 && value < 32767.5)) return cSumator::ColumnSums;
  return vb::CInt(value);
}

}  // namespace

cSumator::cSumator() : rodzaj_(ModeFromOptions()) {}

QStringList cSumator::Add(double ilosc, const QString& vat, double& brutto, double upust) {
  const double q = ilosc;
  const double r = vat::Procent(vat);
  const double g = brutto;
  const double w = waluta_;

  // Unit prices, unrounded: the net from the gross, then the discount off both.
  double N = vat::NettoZBrutto(g, r);
  const double G = g - g * (upust / 100);
  N = N - N * (upust / 100);
  brutto = G;

  double netto = 0, podatek = 0, wartBrutto = 0;
  double plnNetto = 0, plnVat = 0, plnBrutto = 0;
  switch (rodzaj_) {
    case ByNet:
      netto = vb::R2(N * q);
      podatek = vb::R2(vat::VatZNetto(netto, r));
      wartBrutto = netto + podatek;
      plnNetto = vb::R2(N * w * q);
      plnVat = vb::R2(vat::VatZNetto(plnNetto, r));
      plnBrutto = plnNetto + plnVat;
      break;
    case ColumnSums:
      netto = vb::R2(N * q);
      podatek = vb::R2(vat::VatZNetto(N * q, r));
      wartBrutto = netto + podatek;
      plnNetto = vb::R2(N * w * q);
      plnVat = vb::R2(vat::VatZNetto(N * w * q, r));
      plnBrutto = plnNetto + plnVat;
      break;
    case ByGross:
      wartBrutto = vb::R2(G * q);
      podatek = vb::R2(vat::VatZBrutto(wartBrutto, r));
      netto = wartBrutto - podatek;
      plnBrutto = vb::R2(G * w * q);
      plnVat = vb::R2(vat::VatZBrutto(plnBrutto, r));
      plnNetto = plnBrutto - plnVat;
      break;
    default:
      break;
  }

  QStringList line;
  line.reserve(LineFieldCount);
  line << vb::CStr(q) << vb::CStr(N) << vat << vb::CStr(G) << vb::CStr(netto) << vb::CStr(podatek)
       << vb::CStr(wartBrutto) << vb::CStr(plnNetto) << vb::CStr(plnVat) << vb::CStr(plnBrutto)
       << vb::CStr(upust);

  // The group of this rate text moves to the end: rows come in the order of
  // each rate's last line.
  const QString key = vat.toUpper();
  auto it = std::find_if(groups_.begin(), groups_.end(), [&](const Group& grp) { return grp.key == key; });
  if (it == groups_.end()) {
    groups_.append(Group{key, {}});
  } else if (it + 1 != groups_.end()) {
    std::rotate(it, it + 1, groups_.end());
  }
  groups_.last().lines.append(line);
  return line;
}

const QVector<QStringList>& cSumator::Sumuj() {
  rows_.clear();
  razemNetto_ = razemVat_ = razemBrutto_ = 0;
  razemWalutaNetto_ = razemWalutaVat_ = razemWalutaBrutto_ = 0;

  for (const Group& group : std::as_const(groups_)) {
    double netto = 0, podatek = 0, brutto = 0;
    double plnNetto = 0, plnVat = 0, plnBrutto = 0;
    double r = 0;
    for (const QStringList& line : group.lines) {
      r = vat::Procent(line[LineVat]);
      switch (rodzaj_) {
        case ColumnSums:
          netto += Number(line[LineWartNetto]);
          podatek += Number(line[LineWartVat]);
          brutto += Number(line[LineWartBrutto]);
          plnNetto += Number(line[LinePlnNetto]);
          plnVat += Number(line[LinePlnVat]);
          plnBrutto += Number(line[LinePlnBrutto]);
          break;
        case ByNet:
          netto += Number(line[LineWartNetto]);
          plnNetto += Number(line[LinePlnNetto]);
          break;
        case ByGross:
          brutto += Number(line[LineWartBrutto]);
          plnBrutto += Number(line[LinePlnBrutto]);
          break;
        default:
          break;
      }
    }

    // The group's tax follows from its summed net or gross, at the rate of
    // its last line.
    if (rodzaj_ == ByNet) {
      podatek = vb::R2(vat::VatZNetto(netto, r));
      brutto = netto + podatek;
      plnVat = vb::R2(vat::VatZNetto(plnNetto, r));
      plnBrutto = plnNetto + plnVat;
    } else if (rodzaj_ == ByGross) {
      podatek = vb::R2(vat::VatZBrutto(brutto, r));
      netto = brutto - podatek;
      plnVat = vb::R2(vat::VatZBrutto(plnBrutto, r));
      plnNetto = plnBrutto - plnVat;
    }

    const QString stawka = group.lines.isEmpty() ? QString() : group.lines.last()[LineVat];
    rows_.append(QStringList{stawka, vb::CStr(netto), vb::CStr(podatek), vb::CStr(brutto), vb::CStr(plnNetto),
                             vb::CStr(plnVat), vb::CStr(plnBrutto), QString()});
    razemNetto_ += netto;
    razemVat_ += podatek;
    razemBrutto_ += brutto;
    razemWalutaNetto_ += plnNetto;
    razemWalutaVat_ += plnVat;
    razemWalutaBrutto_ += plnBrutto;
  }
  return rows_;
}

void cSumator::Clear() { groups_.clear(); }

QString cSumator::StawkiItem(int row, int column) const {
  if (row < 0 || row >= rows_.size() || column < 0 || column >= RowColumnCount) return QString();
  return rows_[row][column];
}

int cSumator::StawkiFind(const QString& stawka) const {
  const QString wanted = stawka.toUpper();
  for (int i = 0; i < rows_.size(); ++i) {
    if (rows_[i][RowStawka].toUpper() == wanted) return i;
  }
  return -1;
}
