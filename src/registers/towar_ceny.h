#pragma once
// The price arithmetic of the goods editor: six price texts (purchase net and
// gross, sale net and gross, export net and gross), the VAT text and the
// markup, kept consistent while the user types. Only the purchase gross, the
// export gross and the markup are stored; the other prices follow from them.
//
// Every computation reads its inputs back from the current texts and writes
// its results as the full Double text (up to 15 significant digits), so a
// value written by one step is read again as text by the next. Nothing is
// rounded here: the boxes round only for display.
//
//   box 0 purchase net    box 1 purchase gross (towar.brutto)
//   box 2 sale net        box 3 sale gross
//   box 4 export net      box 5 export gross (towar.brutto_export)
#include <QString>
#include <array>
#include <optional>

// The VAT rate of a rate text as a whole number: a numeric text rounded with
// halves to even ("7,5" gives 8, "6,5" gives 6); a label such as "zw." gives
// 0, and so does a rate that rounds to -100 or lies outside the 16-bit range,
// so that no price ever becomes infinite or undefined.
int TowarStawkaVat(const QString& vat);

// The number a price text holds; 0 for an empty or non-numeric text and for
// a number beyond the amounts' bound (1e-320 is 0 too).
double TowarWartosc(const QString& text);
// True when the text is a number in the Polish number format.
bool TowarLiczba(const QString& text);

// The display format of a price box for the firm's amount format ("#,##0.00"
// for "0.00", the same with three decimals for "0.000").
QString TowarFormatCeny(const QString& amountFormat);

// The export net price set from an exchange rate: the sale net price (as
// its box reads it) divided by the rate, always with two decimals; nothing
// when the rate is 0 or the box holds no price.
std::optional<QString> TowarEksportWgKursu(std::optional<double> sprzedazNetto, double kurs);

class TowarCeny {
 public:
  // The six price texts; a new record starts with "0" in each.
  std::array<QString, 6> Pole{"0", "0", "0", "0", "0", "0"};
  QString Vat;

  // Recomputes the prices that follow from box nr: 0 and 1 tie the purchase
  // pair and move the sale prices (markup kept); 4 and 5 tie the export
  // pair; below 0 only the sale prices follow; 2, 3 and above 5 go to
  // ObliczMarza(1, nr).
  // A box 0..5 whose text is no price (refused by the reading of typed
  // numbers) works out nothing: what would follow from it shows nothing
  // (BezCeny), never the figures of the part typed before.
  void Oblicz(int nr);
  // nr 0: the sale prices from the purchase prices and the markup. nr 1 with
  // index 2 or 3: the markup from that sale price, then the other sale price;
  // with no purchase price (0) the markup is 0, the other sale price follows
  // by the rate, and the typed one is kept: the purchase price typed after
  // it (or a new rate) takes the markup from it instead of moving it, until
  // a sale price is typed over a purchase price or the markup is set (nr
  // 0). Every call ends by showing the markup in its label.
  void ObliczMarza(int nr, int index);
  // The message that refuses a save, naming the price to give, when a sale
  // price is shown over no purchase price: the stored purchase gross and
  // markup would bring it back as 0. Nothing when the prices can be stored.
  std::optional<QString> BrakCenyZakupu() const;
  // Sets the markup without recomputing anything or touching the label.
  void LetMarza(double marza) { marza_ = marza; }
  double Marza() const { return marza_; }
  // The markup label: "0" until the first computation, then "0.00".
  QString MarzaLabel() const { return marzaLabel_; }
  void SetMarzaLabel(const QString& text) { marzaLabel_ = text; }

 private:
  // Empties the prices (and the markup label) that follow from box nr.
  void BezCeny(int nr);
  // Moves the sale prices after the purchase price (or the rate) changed.
  void ZakupZmieniony();
  // The markup from the sale price in box `index` (2 or 3) over its purchase
  // price, and the other sale price from it; with no purchase price the
  // markup is 0, the other sale price follows by the rate, and false.
  bool MarzaZeSprzedazy(int index);

  double marza_ = 0;
  // The sale box (2 or 3) typed while there was no purchase price; -1 none.
  int sprzedazWpisana_ = -1;
  QString marzaLabel_ = QStringLiteral("0");
};
