#pragma once
// The totals of one document: the values of its lines and the sums per VAT
// rate and in all, in the document's currency and in złoty, under the firm's
// summation mode. Filled, summed and read within one operation of its caller;
// it keeps no database state.
//
// Protocol: create (or Clear), set Waluta, Add every line in document order,
// Sumuj, then read the totals and the rate rows.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <cstddef>
#include <memory>
#include <vector>

class cSumator {
 public:
  // Summation modes (option faktury_wedlug).
  enum Mode : int { ColumnSums = 0, ByGross = 1, ByNet = 2 };

  // Fields of a line as Add returns them.
  enum LineField : int {
    LineIlosc = 0,       // quantity, as passed in
    LineNetto = 1,       // net unit price after discount, unrounded
    LineVat = 2,         // VAT rate text, as passed in
    LineBrutto = 3,      // gross unit price after discount, unrounded
    LineWartNetto = 4,   // line net value
    LineWartVat = 5,     // line VAT
    LineWartBrutto = 6,  // line gross value
    LinePlnNetto = 7,    // line net value in złoty
    LinePlnVat = 8,      // line VAT in złoty
    LinePlnBrutto = 9,   // line gross value in złoty
    LineUpust = 10,      // discount in percent, as passed in
    LineFieldCount = 11,
  };

  // Columns of a rate row (StawkiItem).
  enum RowColumn : int {
    RowStawka = 0,
    RowNetto = 1,
    RowVat = 2,
    RowBrutto = 3,
    RowPlnNetto = 4,
    RowPlnVat = 5,
    RowPlnBrutto = 6,
    RowEmpty = 7,
    RowColumnCount = 8,
  };

  // Takes the summation mode from the option faktury_wedlug of AppOptions
  // (0 when there is no option store, or the option is empty or no number).
  cSumator();

  // The exchange rate: złoty for one unit of the document's currency. Applies
  // to the lines added after it is set.
  double Waluta() const { return waluta_; }
  void SetWaluta(double rate) { waluta_ = rate; }

  // Whether a line value that is no number (a line of a price no number is,
  // of 1e308 pieces) stays so in the sums, so that every sum holding it
  // shows the mark; off, it counts as 0. The printed invoice and an
  // invoice's stored-line totals (faktury_sumy.h: the invoices page, the
  // debtors) keep it. Applies to the lines added after.
  void SetKeepsUnusable(bool keeps) { keepsUnusable_ = keeps; }

  // The summation mode; any value other than 0, 1, 2 makes every amount 0.
  int Rodzaj() const { return rodzaj_; }
  void SetRodzaj(int mode) { rodzaj_ = mode; }

  // Totals of the last Sumuj: document currency, then złoty.
  double RazemNetto() const { return razemNetto_; }
  double RazemVat() const { return razemVat_; }
  double RazemBrutto() const { return razemBrutto_; }
  double RazemWalutaNetto() const { return razemWalutaNetto_; }
  double RazemWalutaVat() const { return razemWalutaVat_; }
  double RazemWalutaBrutto() const { return razemWalutaBrutto_; }

  // Computes one line and files it in the group of its rate text (case-blind);
  // that group becomes the last one. Returns the line's eleven fields as
  // general number texts; brutto comes back as the discounted gross unit
  // price. A rate text that is not a number counts 0 % but keeps its own group.
  QStringList Add(double ilosc, const QString& vat, double& brutto, double upust);
  QStringList Add(double ilosc, const QString& vat, double&& brutto, double upust) {
    return Add(ilosc, vat, brutto, upust);
  }
  // A number text of a line Add gave or of StawkiItem read back as the
  // sums read it: the value CStr wrote, 0 for a text that is none.
  static double Value(const QString& text);

  // The values of one added line as its texts read back (CDbl of each
  // field), for callers that only sum or print them.
  struct LineValues {
    double netto = 0;   // net unit price after discount
    double brutto = 0;  // gross unit price after discount
    double wartNetto = 0, wartVat = 0, wartBrutto = 0;
    double plnNetto = 0, plnVat = 0, plnBrutto = 0;
  };
  // Adds a line as Add does, without building its texts: reports add
  // hundreds of thousands of lines.
  LineValues AddValues(double ilosc, const QString& vat, double brutto, double upust);
  // Adds a line as Add does, for callers that read only the sums.
  void AddToSums(double ilosc, const QString& vat, double brutto, double upust);

  // Recomputes the rate rows (one per group, in group order) and the six
  // totals from every line added since creation or the last Clear, and
  // returns the rows' texts.
  const QVector<QStringList>& Sumuj();
  // The same sums without the rows' texts, for callers that read the rows
  // by StawkiWartosc: reports sum tens of thousands of documents.
  void SumujWartosci();
  // The six totals of SumujWartosci alone, the rate rows left as the last
  // Sumuj made them: for callers that read only the totals (the debtors'
  // sums of every invoice).
  void SumujRazemWartosci();

  // A correction's differences, new minus old. Called after Sumuj (or
  // SumujWartosci) of this engine, fed with every line as it was with its
  // quantity negated and every line as corrected, and of `stare` and `nowe`,
  // fed with the lines as they were and as corrected. Every rate row of this
  // engine (its order and rate texts kept) takes, column by column, the new
  // engine's row of that rate minus the old one's (a rate that one of them
  // lacks counts 0 there), and the totals are summed again: the differences
  // printed are those of the two states' own sums, to the grosz. The rows'
  // texts follow.
  void UstawRoznice(const cSumator& stare, const cSumator& nowe);

  // Forgets every line. Rows, totals, rate and mode stay until the next Sumuj.
  void Clear();

  // The rate rows of the last Sumuj.
  int StawkiCount() const { return static_cast<int>(rows_.size()); }
  // Column 0..7 of row 0..StawkiCount()-1; "" when either is out of range.
  QString StawkiItem(int row, int column) const;
  // Column 1..6 of a row as its text reads back (CDbl of StawkiItem); 0
  // when either is out of range.
  double StawkiWartosc(int row, int column) const;
  // Index of the first row whose rate text equals the given one, upper-cased
  // both; -1 when there is none.
  int StawkiFind(const QString& stawka) const;

 private:
  // A line as the sums read it: its values as their texts read back (its
  // rate text is the group's).
  struct Line {
    double wartNetto, wartVat, wartBrutto, plnNetto, plnVat, plnBrutto;
  };
  struct Group {
    QString key;             // the rate text upper-cased
    QString last;            // the rate text of the group's last line, as given
    double lastProcent = 0;  // and its percent
    // The sums read the lines' values only as added up in the order of the
    // lines, so each is added up as its line comes: a register's thousands
    // of documents make no list of lines.
    int count = 0;
    Line sums{0, 0, 0, 0, 0, 0};
    Line lastLine{0, 0, 0, 0, 0, 0};
    void Append(const Line& line);
  };

  // Groups of the documents before the last Clear, for NewGroup to take
  // back.
  std::vector<Group> spare_;
  // A group of no lines for the rate key and text: a spare one of the key
  // when there is one, its sums zeroed.
  Group NewGroup(const QString& key, const QString& vat);

  // A rate text met before, with its group key and percent. They are kept
  // through Clear: an engine summing a register's documents meets the same
  // few rates in thousands of them.
  struct StawkaZnana {
    QString tekst, key;
    double procent = 0;
  };
  QVector<StawkaZnana> znane_;
  const StawkaZnana& Znana(const QString& vat);

  // A line's values by what they are computed from (the stored bits of
  // quantity, percent, gross price, discount and rate, and the mode), kept
  // through Clear: a register's documents repeat the same lines thousands
  // of times.
  struct Wejscie {
    quint64 ilosc, procent, brutto, upust, waluta;
    int rodzaj;
    bool operator==(const Wejscie&) const = default;
  };
  // An open table of the lines met, bounded: hand-typed prices make new
  // lines without end. A full table keeps what it has learnt and takes no
  // more: emptying it would make a firm of varied lines compute and file
  // nearly every line again. Each slot keeps part of its line's hash and
  // its context's number beside the line's number, so that a search
  // compares the inputs of the one line that will mostly match instead of
  // each line it passes: with thousands of distinct lines the lines lie far
  // apart in memory.
  class Policzone {
   public:
    // A line filed: the inputs that vary from line to line and what the
    // sums read of it, in one cache line; the rest of its inputs are its
    // context's, kept in the slot.
    struct alignas(64) Wpis {
      quint64 ilosc, brutto;
      Line line;
    };
    // The line when it is filed, `numer` taking its number for Values.
    // Where the table is full and a long run of lines finds next to none in
    // it (a firm whose lines are all distinct), the next lines are not
    // looked for at all for a while, then looked for again.
    const Wpis* Find(const Wejscie& w, quint64 hash, size_t& numer);
    const LineValues& Values(size_t numer) const { return wartosci_[numer / kBlok][numer % kBlok]; }
    // Files the line when it comes the second time, unless the table is
    // full.
    void Insert(const Wejscie& w, quint64 hash, const Line& line, const LineValues& values);
    static quint64 Hash(const Wejscie& w);
    // About 6 MB at the most: a register of a firm with tens of thousands
    // of distinct line inputs keeps them all.
    static constexpr size_t kMax = 32768;
    // Whether the table is small enough to stay in the processor's cache
    // (its entries and slots within a quarter of a core's 1 MB cache).
    bool Maly() const { return ile_ < kMaly; }
    static constexpr size_t kMaly = 3072;

   private:
    const Wpis& At(size_t n) const { return bloki_[n / kBlok][n % kBlok]; }
    // Per slot: the hash's high 32 bits, the line's context number + 1 and
    // the line's number + 1 (0 for an empty slot), 16 bits each. At most
    // half the slots are taken.
    std::vector<quint64> sloty_;
    // The lines in blocks that stay where they are as more come: a document
    // of thousands of distinct lines copies none of them again. Their
    // values apart: the sums alone never read them.
    static constexpr size_t kBlok = 256;
    std::vector<std::unique_ptr<Wpis[]>> bloki_;
    std::vector<std::unique_ptr<LineValues[]>> wartosci_;
    std::vector<quint64> hashe_;  // of the lines filed, to file them again in more slots
    size_t ile_ = 0;
    // The inputs a document's lines mostly share (percent, discount, rate
    // and mode), each such set met numbered once: few in a register.
    struct Kontekst {
      quint64 procent, upust, waluta;
      int rodzaj;
      bool operator==(const Kontekst&) const = default;
    };
    static constexpr size_t kKontekstow = 4096;
    std::vector<Kontekst> konteksty_;
    std::vector<quint16> kontekstySloty_;  // number + 1, 0 for an empty slot
    size_t ostatniKontekst_ = 0;           // number + 1 of the last one met
    // The number + 1 of the line's context, numbering it when `numeruj` and
    // there is room; 0 when it has none.
    size_t KontekstOf(const Wejscie& w, bool numeruj);
    // A bit per hash's fold of the lines met once: a line is filed when it
    // comes again, so that a document of distinct lines files none. Small
    // for an engine of one document, larger as more lines come (the marks
    // start again then, which only files a line a little later).
    std::vector<quint64> widziane_;
    size_t zapytania_ = 0;  // lines met that were not filed
    // Lines looked for and found in the current run of kProba, and lines
    // left to pass by unlooked for.
    static constexpr size_t kProba = 4096;
    static constexpr size_t kPomin = 16 * kProba;
    size_t szukane_ = 0, znalezione_ = 0, pominiete_ = 0;
  };
  Policzone policzone_;

  // vb::CDblOfCStr(value), each value's worked out once: the unit prices
  // of a register's lines repeat (kept through Clear).
  double ReadBack(double value);
  struct ReadBackSlot {
    quint64 bits = 0;
    double value = 0;
    bool used = false;
  };
  std::vector<ReadBackSlot> readBack_;

  // Sums the rows into the six totals.
  void SumujRazem();
  // The rate row's columns 1..6 of a group under the mode.
  void WartosciGrupy(const Group& group, double (&values)[6]) const;
  // The rows' texts of StawkiItem, kept for Sumuj's result.
  void BudujTeksty();

  // Computes a line and files it; its values (unrounded as Add returns
  // them) into `values` unless that is null.
  void Compute(double ilosc, const QString& vat, double brutto, double upust, LineValues* values);

  int rodzaj_ = 0;
  bool keepsUnusable_ = false;
  double waluta_ = 1.0;
  // A rate row as summed: its rate text and columns 1..6.
  struct Row {
    QString stawka;
    QString key;  // the group's key, for StawkiFind
    double values[6];
  };

  std::vector<Group> groups_;  // ordered by their last addition
  QVector<Row> rows_;
  QVector<QStringList> texts_;  // the rows' texts, made by Sumuj
  double razemNetto_ = 0, razemVat_ = 0, razemBrutto_ = 0;
  double razemWalutaNetto_ = 0, razemWalutaVat_ = 0, razemWalutaBrutto_ = 0;
};
