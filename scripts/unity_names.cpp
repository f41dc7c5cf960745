// The file-local names of each source folder, compared across the folder's
// files: the unity build compiles a folder's files in batches, and the files
// of one batch share what each defines for itself alone. Two files that
// define one such name compile only while the batches keep them apart.
//
//   kolvane-unity-names <checkout>
//   kolvane-unity-names --names <file>    (the names read from one file)
//
// The groups are those of the unity build: the library's files by the folder
// they stand in (a subfolder such as reports/lists makes batches of its own,
// named by its last part), each test program's folder (tests/<folder>) on its
// own. A file-local name is one a file defines at namespace scope that no
// other file may define again in the same unit:
//   - every name defined in an anonymous namespace (functions, variables,
//     classes, enumerations and their values, aliases);
//   - a static or inline function, a static, const or constexpr variable;
//   - a class or enumeration defined in the .cpp file, an alias (using,
//     typedef), a test (TEST, TEST_F) and a macro that the file does not
//     #undef again.
// Names are compared within their named namespaces, by name alone (not by
// parameters), as the house rule says: a file-local helper takes a name no
// other file of its folder uses. Declarations without a definition, members
// defined outside their class (A::f) and using-directives are not names of
// their own.
//
// Exit status 1 and one line per clash when any name is defined by two files
// of one group; the lines name both places.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Token {
  std::string text;
  int line = 0;
};

struct Place {
  std::string file;
  int line = 0;
};

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdent(const std::string& s) { return !s.empty() && IsIdentStart(s[0]); }

bool IsMacroName(const std::string& s) {
  if (!IsIdent(s)) return false;
  bool letter = false;
  for (char c : s) {
    if (std::islower(static_cast<unsigned char>(c))) return false;
    if (std::isupper(static_cast<unsigned char>(c))) letter = true;
  }
  return letter && s.size() > 1;
}

// Splits the text into tokens: identifiers, numbers, "::" and single
// punctuation characters. Comments go, string and character literals become
// one token each, and preprocessor lines are read apart: only #define and
// #undef are kept, as the file's macros.
class Lexer {
 public:
  explicit Lexer(const std::string& text) : s_(text) {}

  void Run(std::vector<Token>* tokens, std::map<std::string, int>* macros) {
    bool lineStart = true;
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\n') {
        ++line_;
        ++i_;
        lineStart = true;
        continue;
      }
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i_;
        continue;
      }
      if (c == '/' && Peek(1) == '/') {
        while (i_ < s_.size() && s_[i_] != '\n') ++i_;
        continue;
      }
      if (c == '/' && Peek(1) == '*') {
        i_ += 2;
        while (i_ < s_.size() && !(s_[i_] == '*' && Peek(1) == '/')) {
          if (s_[i_] == '\n') ++line_;
          ++i_;
        }
        i_ += 2;
        continue;
      }
      if (c == '#' && lineStart) {
        Directive(macros);
        continue;
      }
      lineStart = false;
      if (IsIdentStart(c)) {
        const size_t start = i_;
        while (i_ < s_.size() && IsIdentChar(s_[i_])) ++i_;
        std::string word = s_.substr(start, i_ - start);
        if (i_ < s_.size() && s_[i_] == '"' &&
            (word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR")) {
          RawString(tokens);
          continue;
        }
        if (i_ < s_.size() && (s_[i_] == '"' || s_[i_] == '\'') &&
            (word == "u8" || word == "u" || word == "U" || word == "L"))
          continue;  // the literal's prefix; the literal follows
        tokens->push_back({word, line_});
        continue;
      }
      if (std::isdigit(static_cast<unsigned char>(c))) {
        const size_t start = i_;
        while (i_ < s_.size() &&
               (IsIdentChar(s_[i_]) || s_[i_] == '.' || s_[i_] == '\'' ||
                ((s_[i_] == '+' || s_[i_] == '-') && (s_[i_ - 1] == 'e' || s_[i_ - 1] == 'E'))))
          ++i_;
        tokens->push_back({s_.substr(start, i_ - start), line_});
        continue;
      }
      if (c == '"' || c == '\'') {
        Quoted(c);
        tokens->push_back({c == '"' ? "\"\"" : "''", line_});
        continue;
      }
      if (c == ':' && Peek(1) == ':') {
        tokens->push_back({"::", line_});
        i_ += 2;
        continue;
      }
      tokens->push_back({std::string(1, c), line_});
      ++i_;
    }
  }

 private:
  char Peek(size_t ahead) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }

  void Quoted(char quote) {
    ++i_;
    while (i_ < s_.size() && s_[i_] != quote) {
      if (s_[i_] == '\\') ++i_;
      if (i_ < s_.size() && s_[i_] == '\n') ++line_;
      ++i_;
    }
    ++i_;
  }

  void RawString(std::vector<Token>* tokens) {
    const int line = line_;
    ++i_;  // the quote
    const size_t open = s_.find('(', i_);
    if (open == std::string::npos) {
      i_ = s_.size();
      return;
    }
    const std::string end = ")" + s_.substr(i_, open - i_) + "\"";
    const size_t close = s_.find(end, open);
    const size_t stop = close == std::string::npos ? s_.size() : close + end.size();
    line_ += static_cast<int>(
        std::count(s_.begin() + static_cast<long>(i_), s_.begin() + static_cast<long>(stop), '\n'));
    i_ = stop;
    tokens->push_back({"\"\"", line});
  }

  // A preprocessor line with its continuations.
  void Directive(std::map<std::string, int>* macros) {
    const int line = line_;
    std::string text;
    while (i_ < s_.size() && s_[i_] != '\n') {
      if (s_[i_] == '\\' && Peek(1) == '\n') {
        i_ += 2;
        ++line_;
        continue;
      }
      if (s_[i_] == '/' && Peek(1) == '*') {
        i_ += 2;
        while (i_ < s_.size() && !(s_[i_] == '*' && Peek(1) == '/')) {
          if (s_[i_] == '\n') ++line_;
          ++i_;
        }
        i_ += 2;
        continue;
      }
      text += s_[i_++];
    }
    std::istringstream in(text.substr(1));
    std::string keyword, name;
    in >> keyword;
    if (keyword != "define" && keyword != "undef") return;
    in >> name;
    const size_t paren = name.find('(');
    if (paren != std::string::npos) name.resize(paren);
    if (keyword == "define")
      (*macros)[name] = line;
    else
      macros->erase(name);
  }

  const std::string& s_;
  size_t i_ = 0;
  int line_ = 1;
};

// The names one file defines for itself, each with its line.
class FileScan {
 public:
  explicit FileScan(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  std::vector<std::pair<std::string, int>> Run() {
    Scope(0);
    return names_;
  }

 private:
  const std::string& At(size_t k) const {
    static const std::string none;
    return k < t_.size() ? t_[k].text : none;
  }

  // The index after the bracket that closes the one at `k`.
  size_t Skip(size_t k) const {
    const std::string open = At(k);
    const std::string close = open == "{" ? "}" : open == "(" ? ")" : open == "[" ? "]" : ">";
    int depth = 0;
    for (; k < t_.size(); ++k) {
      if (At(k) == open) ++depth;
      if (At(k) == close && --depth == 0) return k + 1;
      // Angle brackets only balance within a template's head.
      if (open == "<" && (At(k) == ";" || At(k) == "{")) return k;
    }
    return k;
  }

  // A name as "<kind>:<namespaces>::<name>": f for a function (with its
  // parameters' types), n for a variable or an enumeration's value, c for a
  // type.
  void Add(const std::string& name, int line) {
    std::string key;
    for (const std::string& n : namespaces_)
      if (!n.empty()) key += n + "::";
    if (name.size() > 2 && name[1] == ':')
      names_.push_back({name.substr(0, 2) + key + name.substr(2), line});
    else
      names_.push_back({name, line});
  }

  // The parameters' types of the list opening at `k`, names and default
  // values left out: two functions of one name are one function only when
  // these agree.
  std::string Parameters(size_t k) const {
    static const std::set<std::string> builtin{
        "int",  "char", "bool",  "double",   "float",   "long",     "short",    "signed", "unsigned",
        "void", "auto", "const", "volatile", "wchar_t", "char16_t", "char32_t", "char8_t"};
    const size_t end = Skip(k);
    std::vector<std::vector<std::string>> params(1);
    int depth = 0;
    for (size_t j = k + 1; j + 1 < end; ++j) {
      const std::string& s = At(j);
      if (s == "(" || s == "<" || s == "[" || s == "{") ++depth;
      if (s == ")" || s == ">" || s == "]" || s == "}") --depth;
      if (depth == 0 && s == ",") {
        params.emplace_back();
        continue;
      }
      params.back().push_back(s);
    }
    std::string out;
    for (std::vector<std::string>& p : params) {
      const auto equals = std::find(p.begin(), p.end(), "=");
      p.erase(equals, p.end());
      if (p.size() >= 2 && IsIdent(p.back()) && !builtin.count(p.back()) && p[p.size() - 2] != "::")
        p.pop_back();
      if (p.size() == 1 && p[0] == "void") p.clear();
      std::string text;
      for (const std::string& s : p) text += (text.empty() ? "" : " ") + s;
      if (!out.empty() || params.size() > 1) out += out.empty() && &p == &params.front() ? "" : ", ";
      out += text;
    }
    return out;
  }

  bool InAnonymous() const {
    return std::find(namespaces_.begin(), namespaces_.end(), std::string()) != namespaces_.end();
  }

  // Reads declarations at namespace scope from `k` to the closing brace of
  // the namespace (or the end); returns the index after that brace.
  size_t Scope(size_t k) {
    std::vector<size_t> statement;  // indices of the statement's tokens
    while (k < t_.size()) {
      const std::string& tok = At(k);
      if (tok == "}") return k + 1;
      if (statement.empty() && tok == "namespace") {
        size_t j = k + 1;
        std::vector<std::string> names;
        while (j < t_.size() && At(j) != "{" && At(j) != "=" && At(j) != ";") {
          if (IsIdent(At(j)) && At(j) != "inline") names.push_back(At(j));
          ++j;
        }
        if (At(j) != "{") {  // an alias: namespace fs = std::filesystem;
          while (j < t_.size() && At(j) != ";") ++j;
          k = j + 1;
          continue;
        }
        if (names.empty()) names.push_back(std::string());
        for (const std::string& n : names) namespaces_.push_back(n);
        k = Scope(j + 1);
        namespaces_.resize(namespaces_.size() - names.size());
        continue;
      }
      if (statement.empty() && tok == "extern" && At(k + 1) == "\"\"" && At(k + 2) == "{") {
        k = Scope(k + 3);
        continue;
      }
      if (tok == ";") {
        Statement(statement, false, std::string(), false);
        statement.clear();
        ++k;
        continue;
      }
      if (tok == "{") {
        k = Brace(statement, k);
        continue;
      }
      if (tok == "(" || tok == "[") {
        const size_t end = Skip(k);
        for (size_t j = k; j < end; ++j) statement.push_back(j);
        k = end;
        continue;
      }
      statement.push_back(k);
      ++k;
    }
    return k;
  }

  // A brace at namespace scope after the statement so far: a class's body,
  // an initializer or a function's body. Returns the index after it (and
  // after the statement's end for a class or an initializer).
  size_t Brace(std::vector<size_t>& statement, size_t k) {
    bool hasEquals = false, hasParen = false;
    std::string classKey;
    int depth = 0;
    for (size_t j : statement) {
      const std::string& s = At(j);
      if (s == ")" || s == "]" || s == "}") --depth;
      if (depth > 0 || s == ")" || s == "]" || s == "}") continue;
      if (s == "(" || s == "[" || s == "{") ++depth;
      if (s == "=") hasEquals = true;
      if (s == "(") hasParen = true;
      if (!hasEquals && !hasParen && classKey.empty() &&
          (s == "class" || s == "struct" || s == "union" || s == "enum"))
        classKey = s;
    }
    const size_t end = Skip(k);
    if (!classKey.empty() && !hasEquals) {
      // A class or enumeration defined here: its name, and the values of an
      // unscoped enumeration, which stand in the enclosing scope.
      std::string name;
      bool afterKey = false;
      bool scoped = false;
      bool qualified = false;
      for (size_t j : statement) {
        const std::string& s = At(j);
        if (s == classKey) {
          afterKey = true;
          continue;
        }
        if (!afterKey) continue;
        if (s == "class" || s == "struct") {
          scoped = true;
          continue;
        }
        if (s == ":" || s == "final") break;
        if (s == "::") qualified = true;
        if (IsIdent(s) && !IsMacroName(s)) name = s;
      }
      if (!qualified && !name.empty()) Add("c:" + name, t_[k].line);
      if (classKey == "enum" && !scoped) {
        bool expect = true;
        int depth = 0;
        for (size_t j = k + 1; j + 1 < end; ++j) {
          const std::string& s = At(j);
          if (s == "(" || s == "{" || s == "[") ++depth;
          if (s == ")" || s == "}" || s == "]") --depth;
          if (depth == 0 && s == ",") {
            expect = true;
            continue;
          }
          if (expect && depth == 0 && IsIdent(s)) {
            Add("n:" + s, t_[j].line);
            expect = false;
          }
        }
      }
      // What follows the body up to ";" declares variables of the type.
      size_t j = end;
      while (j < t_.size() && At(j) != ";") ++j;
      statement.clear();
      return j + 1;
    }
    if (hasEquals || !hasParen) {
      // An initializer: the statement goes on to its ";".
      for (size_t j = k; j < end; ++j) statement.push_back(j);
      return end;
    }
    Statement(statement, true, std::string(), false);
    statement.clear();
    return end;
  }

  // One declaration at namespace scope: its tokens, whether a function body
  // followed it.
  void Statement(std::vector<size_t> st, bool functionBody, const std::string&, bool) {
    // Leading template heads, attributes and macro invocations.
    for (;;) {
      if (st.empty()) return;
      const std::string& first = At(st[0]);
      if (first == "template" && st.size() > 1 && At(st[1]) == "<") {
        const size_t end = Skip(st[1]);
        size_t drop = 1;
        while (drop < st.size() && st[drop] < end) ++drop;
        st.erase(st.begin(), st.begin() + static_cast<long>(drop));
        continue;
      }
      if (first == "template") return;  // an explicit instantiation
      if (first == "[" && st.size() > 1 && At(st[1]) == "[") {
        const size_t end = Skip(st[0]);
        size_t drop = 1;
        while (drop < st.size() && st[drop] < end) ++drop;
        st.erase(st.begin(), st.begin() + static_cast<long>(drop));
        continue;
      }
      if (IsMacroName(first) && st.size() > 1 && At(st[1]) == "(") {
        const size_t end = Skip(st[1]);
        size_t drop = 1;
        while (drop < st.size() && st[drop] < end) ++drop;
        if (functionBody && drop == st.size() &&
            (first == "TEST" || first == "TEST_F" || first == "TEST_P" || first == "TYPED_TEST")) {
          std::vector<std::string> parts;
          for (size_t d = 2; d + 1 < drop; ++d)
            if (IsIdent(At(st[d]))) parts.push_back(At(st[d]));
          if (parts.size() == 2) Add("test " + parts[0] + "." + parts[1], t_[st[0]].line);
          return;
        }
        st.erase(st.begin(), st.begin() + static_cast<long>(drop));
        continue;
      }
      break;
    }
    const std::string& first = At(st[0]);
    if (first == "static_assert" || first == "friend" || first == "extern" || first == "namespace") return;
    if (first == "using") {
      if (st.size() > 2 && IsIdent(At(st[1])) && At(st[1]) != "namespace" && At(st[2]) == "=")
        Add("c:" + At(st[1]), t_[st[1]].line);
      return;
    }
    if (first == "typedef") {
      std::string name;
      for (size_t j : st)
        if (IsIdent(At(j))) name = At(j);
      if (!name.empty()) Add("c:" + name, t_[st.back()].line);
      return;
    }
    bool isStatic = false, isInline = false, isConst = false;
    for (size_t j : st) {
      const std::string& s = At(j);
      if (s == "(" || s == "=" || s == "{") break;
      if (s == "static") isStatic = true;
      if (s == "inline") isInline = true;
      if (s == "const" || s == "constexpr" || s == "constinit") isConst = true;
    }
    // The declarator: the name before the first "(" at the top level (a
    // function) or before "=", "{", "[" or the end (a variable).
    size_t paren = st.size(), equals = st.size(), brace = st.size();
    int depth = 0;
    for (size_t n = 0; n < st.size(); ++n) {
      const std::string& s = At(st[n]);
      if (s == ")" || s == "]" || s == "}") --depth;
      if (depth > 0 || s == ")" || s == "]" || s == "}") continue;
      if (s == "(" || s == "[" || s == "{") ++depth;
      if (s == "(" && paren == st.size() && equals == st.size()) paren = n;
      if (s == "=" && equals == st.size()) equals = n;
      if (s == "{" && brace == st.size()) brace = n;
    }
    const bool function = paren < equals && paren < brace;
    if (function && !functionBody) return;  // a declaration
    size_t stop = function ? paren : std::min(equals, brace);
    if (!function && stop == st.size()) {
      // A variable without initializer; a direct initialization "T x(...)"
      // reads as a function's declaration and is left alone.
      if (paren < st.size()) return;
    }
    std::string name;
    int line = 0;
    for (size_t n = stop; n-- > 0;) {
      const std::string& s = At(st[n]);
      if (s == "]") {  // an array's bound
        while (n > 0 && At(st[n]) != "[") --n;
        continue;
      }
      if (IsIdent(s)) {
        if (n > 0 && At(st[n - 1]) == "::") return;  // defined for a class or namespace
        if (n > 0 && At(st[n - 1]) == "operator") return;
        name = s;
        line = t_[st[n]].line;
        break;
      }
      if (s == ")" || s == ">") return;  // an operator or a conversion; not a plain name
      if (s == "*" || s == "&") break;
      break;
    }
    if (name.empty() || name == "operator") return;
    const bool local = InAnonymous() || isStatic || (function ? isInline : (isConst || isInline));
    if (!local) return;
    if (function)
      Add("f:" + name + "(" + Parameters(st[paren]) + ")", line);
    else
      Add("n:" + name, line);
  }

  std::vector<Token> t_;
  std::vector<std::string> namespaces_;
  std::vector<std::pair<std::string, int>> names_;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every name the file defines for itself: "name" within its namespaces,
// "macro NAME", "test Suite.Name".
std::vector<std::pair<std::string, int>> FileLocalNames(const fs::path& path) {
  const std::string text = ReadFile(path);
  std::vector<Token> tokens;
  std::map<std::string, int> macros;
  Lexer(text).Run(&tokens, &macros);
  std::vector<std::pair<std::string, int>> names = FileScan(std::move(tokens)).Run();
  for (const auto& [macro, line] : macros) names.push_back({"macro " + macro, line});
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--names") {  // one file's names, to see what the check reads
    for (const auto& [name, line] : FileLocalNames(argv[2])) std::cout << line << ": " << name << "\n";
    return 0;
  }
  if (argc != 2) {
    std::cerr << "usage: kolvane-unity-names <checkout>\n";
    return 2;
  }
  const fs::path root = fs::absolute(argv[1]).lexically_normal();
  // group -> files, as the unity build batches them.
  std::map<std::string, std::vector<fs::path>> groups;
  if (fs::is_directory(root / "src")) {
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
      if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
      const fs::path relative = entry.path().lexically_relative(root / "src");
      if (relative == fs::path("app/main.cpp")) continue;  // the program's own target
      groups["src: " + entry.path().parent_path().filename().string()].push_back(entry.path());
    }
  }
  if (fs::is_directory(root / "tests")) {
    for (const auto& folder : fs::directory_iterator(root / "tests")) {
      if (!folder.is_directory() || folder.path().filename() == "support") continue;
      for (const auto& entry : fs::directory_iterator(folder.path()))
        if (entry.is_regular_file() && entry.path().extension() == ".cpp")
          groups["tests/" + folder.path().filename().string()].push_back(entry.path());
    }
  }
  int clashes = 0;
  size_t files = 0, names = 0;
  for (auto& [group, paths] : groups) {
    std::sort(paths.begin(), paths.end());
    std::map<std::string, std::vector<Place>> where;
    for (const fs::path& path : paths) {
      ++files;
      std::set<std::string> seen;  // a name defined twice in one file is the compiler's to report
      for (const auto& [name, line] : FileLocalNames(path)) {
        if (!seen.insert(name).second) continue;
        ++names;
        where[name].push_back({path.lexically_relative(root).string(), line});
      }
    }
    // A variable and a function of one name clash too, whatever the
    // function's parameters.
    std::map<std::string, std::vector<Place>> plain;
    for (const auto& [name, places] : where) {
      if (name.rfind("f:", 0) == 0) {
        auto& list = plain["n:" + name.substr(2, name.find('(') - 2)];
        list.insert(list.end(), places.begin(), places.end());
      }
    }
    for (const auto& [name, functions] : plain) {
      const auto variable = where.find(name);
      if (variable != where.end())
        variable->second.insert(variable->second.end(), functions.begin(), functions.end());
    }
    for (const auto& [key, all] : where) {
      std::vector<Place> places;
      for (const Place& p : all)
        if (std::none_of(places.begin(), places.end(), [&](const Place& q) { return q.file == p.file; }))
          places.push_back(p);
      if (places.size() < 2) continue;
      const std::string name = key.size() > 2 && key[1] == ':' ? key.substr(2) : key;
      ++clashes;
      std::cout << places[0].file << ":" << places[0].line << ": " << name << " is file-local here and in";
      for (size_t k = 1; k < places.size(); ++k)
        std::cout << (k > 1 ? "," : "") << " " << places[k].file << ":" << places[k].line;
      std::cout << " (" << group << "): the unity build may put them in one unit; rename one\n";
    }
  }
  if (clashes > 0) {
    std::cout << clashes << " file-local name(s) defined in more than one file of a folder\n";
    return 1;
  }
  std::cout << "Unity names: " << files << " files in " << groups.size() << " folders, " << names
            << " file-local names, none defined by two files of one folder\n";
  return 0;
}
