#include "profile/ProfileText.h"

#include "profile/ShiftJis.h"

#include <utility>

namespace profile {

namespace {

// Bytes of the character starting at I: 2 for a lead byte with its trail
// byte, else 1 (a lone lead byte stands for itself, as garbage).
std::size_t CharBytes(std::string_view S, std::size_t I) {
  if (IsLeadByte(static_cast<unsigned char>(S[I])) && I + 1 < S.size() &&
      IsTrailByte(static_cast<unsigned char>(S[I + 1])))
    return 2;
  return 1;
}

unsigned char FoldAscii(char C) {
  auto U = static_cast<unsigned char>(C);
  return (U >= 'A' && U <= 'Z') ? static_cast<unsigned char>(U + ('a' - 'A')) : U;
}

bool NamesEqual(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  std::size_t I = 0;
  while (I < A.size()) {
    const std::size_t N = CharBytes(A, I);
    if (N == 2) {
      // A lead byte is no letter, so it and the trail byte must be identical.
      if (A[I] != B[I] || A[I + 1] != B[I + 1]) return false;
    } else if (FoldAscii(A[I]) != FoldAscii(B[I])) {
      return false;
    }
    I += N;
  }
  return true;
}

bool IsBlankChar(char C) {
  return C == ' ' || C == '\t';
}

std::string_view Trim(std::string_view S) {
  while (!S.empty() && IsBlankChar(S.front()))
    S.remove_prefix(1);
  while (!S.empty() && IsBlankChar(S.back()))
    S.remove_suffix(1);
  return S;
}

enum class TKind { Blank, Comment, Section, Key, Other };

struct TLine {
  std::size_t Begin = 0;
  std::size_t ContentEnd = 0; // before the CR LF or LF
  std::size_t End = 0;        // after the line break, if any
  TKind Kind = TKind::Other;
  std::string_view Name;  // section or key name
  std::string_view Value; // for keys
};

TLine ParseLine(std::string_view Text, std::size_t Begin) {
  TLine L;
  L.Begin = Begin;
  const std::size_t Lf = Text.find('\n', Begin);
  if (Lf == std::string_view::npos) {
    L.ContentEnd = L.End = Text.size();
  } else {
    L.End = Lf + 1;
    L.ContentEnd = (Lf > Begin && Text[Lf - 1] == '\r') ? Lf - 1 : Lf;
  }
  const std::string_view Content = Trim(Text.substr(Begin, L.ContentEnd - Begin));
  if (Content.empty()) {
    L.Kind = TKind::Blank;
  } else if (Content.front() == ';') {
    L.Kind = TKind::Comment;
  } else if (Content.front() == '[') {
    // ']' is also a trail byte, so it closes the name only between characters.
    for (std::size_t I = 1; I < Content.size(); I += CharBytes(Content, I)) {
      if (Content[I] == ']') {
        L.Kind = TKind::Section;
        L.Name = Trim(Content.substr(1, I - 1));
        break;
      }
    }
  } else if (const std::size_t Eq = Content.find('='); Eq != std::string_view::npos) {
    // '=' is never a trail byte, so a plain search is safe.
    L.Kind = TKind::Key;
    L.Name = Trim(Content.substr(0, Eq));
    L.Value = Trim(Content.substr(Eq + 1));
  }
  return L;
}

// Where the lines begin: after the UTF-8 byte-order mark that some editors
// put first, which is no part of the first line's name and stays in the file.
std::size_t LinesBegin(std::string_view Text) {
  return Text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
}

// Calls Visit(line) for each line until it returns false.
template <typename F> void ForEachLine(std::string_view Text, F&& Visit) {
  std::size_t Pos = LinesBegin(Text);
  while (Pos < Text.size()) {
    const TLine L = ParseLine(Text, Pos);
    if (!Visit(L)) return;
    Pos = L.End;
  }
}

std::string_view Unquote(std::string_view V) {
  if (V.size() >= 2 && V.front() == V.back() && (V.front() == '"' || V.front() == '\''))
    return V.substr(1, V.size() - 2);
  return V;
}

// Cuts at a character boundary so that no half of a double-byte character is
// returned.
std::string_view Truncate(std::string_view V) {
  if (V.size() <= MaxValueBytes) return V;
  std::size_t I = 0;
  while (I < V.size()) {
    const std::size_t N = CharBytes(V, I);
    if (I + N > MaxValueBytes) break;
    I += N;
  }
  return V.substr(0, I);
}

} // namespace

std::optional<std::string> ReadValue(std::string_view Text, std::string_view Section,
                                     std::string_view Key) {
  Section = Trim(Section);
  Key = Trim(Key);
  std::optional<std::string> Result;
  bool InSection = false;
  bool SectionSeen = false;
  ForEachLine(Text, [&](const TLine& L) {
    if (L.Kind == TKind::Section) {
      // Only the first section of that name counts.
      if (SectionSeen) return false;
      InSection = NamesEqual(L.Name, Section);
      SectionSeen = InSection;
    } else if (InSection && L.Kind == TKind::Key && NamesEqual(L.Name, Key)) {
      Result = std::string(Truncate(Unquote(L.Value)));
      return false;
    }
    return true;
  });
  return Result;
}

std::string ProfileString(std::string_view Text, std::string_view Section, std::string_view Key,
                          std::string_view Default) {
  if (auto Value = ReadValue(Text, Section, Key)) return std::move(*Value);
  // Like the system's function, trailing spaces of the default are dropped.
  while (!Default.empty() && Default.back() == ' ')
    Default.remove_suffix(1);
  return std::string(Truncate(Default));
}

std::optional<TEdit> PlanWrite(std::string_view Text, std::string_view Section,
                               std::string_view Key, std::string_view Value) {
  Section = Trim(Section);
  Key = Trim(Key);
  bool InSection = false;
  bool SectionFound = false;
  std::optional<TLine> KeyLine;
  TLine LastFilled; // last non-blank line of the section, the header at least
  ForEachLine(Text, [&](const TLine& L) {
    if (L.Kind == TKind::Section) {
      if (SectionFound) return false;
      InSection = NamesEqual(L.Name, Section);
      SectionFound = InSection;
      if (InSection) LastFilled = L;
    } else if (InSection) {
      if (L.Kind == TKind::Key && NamesEqual(L.Name, Key)) {
        KeyLine = L;
        return false;
      }
      if (L.Kind != TKind::Blank) LastFilled = L;
    }
    return true;
  });

  std::string NewLine;
  NewLine.reserve(Key.size() + Value.size() + 3);
  NewLine.append(Key).append("=").append(Value);

  TEdit Edit;
  if (KeyLine) {
    Edit.Offset = KeyLine->Begin;
    Edit.Length = KeyLine->ContentEnd - KeyLine->Begin;
    // The line is rewritten as "Key=Value", so only an identical line is no change.
    if (Text.substr(Edit.Offset, Edit.Length) == NewLine) return std::nullopt;
    Edit.Insert = std::move(NewLine);
  } else if (SectionFound) {
    Edit.Offset = LastFilled.End;
    if (LastFilled.End == LastFilled.ContentEnd) Edit.Insert.append("\r\n");
    Edit.Insert.append(NewLine).append("\r\n");
  } else {
    Edit.Offset = Text.size();
    if (Text.size() > LinesBegin(Text) && Text.back() != '\n') Edit.Insert.append("\r\n");
    Edit.Insert.append("[").append(Section).append("]\r\n");
    Edit.Insert.append(NewLine).append("\r\n");
  }
  return Edit;
}

void ApplyEdit(std::string& Text, const TEdit& Edit) {
  Text.replace(Edit.Offset, Edit.Length, Edit.Insert);
}

std::string WriteValue(std::string_view Text, std::string_view Section, std::string_view Key,
                       std::string_view Value) {
  std::string Out(Text);
  if (auto Edit = PlanWrite(Text, Section, Key, Value)) ApplyEdit(Out, *Edit);
  return Out;
}

} // namespace profile
