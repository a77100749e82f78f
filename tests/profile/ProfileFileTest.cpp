#include "profile/ProfileFile.h"
#include "profile/ShiftJis.h"
#include "support/Printable.h"

#include "support/FolderWatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;
using profile::GetPrivateProfileString;
using profile::MaxFileBytes;
using profile::MaxValueBytes;
using profile::PlanWrite;
using profile::ReadValue;
using profile::TFileState;
using profile::TProfileFile;
using profile::WritePrivateProfileString;
using profile::WriteValue;

using profile::Utf8ToAnsi;

// Shift-JIS: 起 is 8B 4E, its trail byte an 'N'; 8B 6E differs only in the
// ASCII case of that trail byte.
const std::string Ki = Utf8ToAnsi("起");
const std::string KiFolded = "\x8B\x6E";
// ‐ is 81 5D, its trail byte a ']'; 表 is 95 5C, its trail byte a '\'.
const std::string Hyphen = Utf8ToAnsi("‐");
const std::string Zoom = Utf8ToAnsi("拡大表示");

struct TReadCase {
  const char* Name;
  std::string Text;
  std::string Section;
  std::string Key;
  std::optional<std::string> Expected;
};

void PrintTo(const TReadCase& C, std::ostream* Out) {
  *Out << "[" << testsupport::Printable(C.Section) << "] " << testsupport::Printable(C.Key)
       << " in " << testsupport::Printable(C.Text);
}

class ReadValueTest : public testing::TestWithParam<TReadCase> {};

TEST_P(ReadValueTest, FindsValue) {
  const TReadCase& C = GetParam();
  EXPECT_EQ(ReadValue(C.Text, C.Section, C.Key), C.Expected);
}

const TReadCase ReadCases[] = {
    {"CaseInsensitiveNames", "[Options]\r\nStartX=10\r\n", "OPTIONS", "startx", "10"},
    // An editor's UTF-8 byte-order mark is not part of the first section's name.
    {"ByteOrderMarkFirstSection", "\xEF\xBB\xBF[S]\r\nk=2\r\n", "S", "k", "2"},
    {"ByteOrderMarkOnlyAtTheStart", "[A]\r\n\xEF\xBB\xBF[S]\r\nk=2\r\n", "S", "k", std::nullopt},
    {"FirstSectionOnly", "[S]\r\na=1\r\n[s]\r\na=2\r\nb=3\r\n", "S", "b", std::nullopt},
    {"FirstSectionWins", "[S]\r\na=1\r\n[s]\r\na=2\r\n", "s", "A", "1"},
    {"FirstKeyWins", "[S]\r\na=1\r\nA=2\r\n", "S", "a", "1"},
    {"LaterSectionFound", "[A]\r\nx=1\r\n[B]\r\nx=2\r\n", "b", "x", "2"},
    {"EmptyValueIsPresent", "[S]\r\na=\r\nb=2\r\n", "S", "a", ""},
    {"BlankValueIsEmpty", "[S]\r\na = \t\r\n", "S", "a", ""},
    {"MissingKey", "[S]\r\na=1\r\n", "S", "b", std::nullopt},
    {"MissingSection", "[S]\r\na=1\r\n", "T", "a", std::nullopt},
    {"EmptyText", "", "S", "a", std::nullopt},
    {"KeyBeforeAnySection", "a=1\r\n[S]\r\n", "S", "a", std::nullopt},
    {"DoubleQuotesStripped", "[S]\r\na=\" x \"\r\n", "S", "a", " x "},
    {"SingleQuotesStripped", "[S]\r\na='y'\r\n", "S", "a", "y"},
    {"OnlyQuotes", "[S]\r\na=\"\"\r\n", "S", "a", ""},
    {"MismatchedQuotesKept", "[S]\r\na=\"y'\r\n", "S", "a", "\"y'"},
    {"LoneQuoteKept", "[S]\r\na=\"\r\n", "S", "a", "\""},
    {"InnerQuotesKept", "[S]\r\na=x \"y\"\r\n", "S", "a", "x \"y\""},
    {"CommentIsNoKey", "[S]\r\n;a=1\r\n", "S", "a", std::nullopt},
    {"KeyAfterComment", "[S]\r\n; a=1\r\na=2\r\n", "S", "a", "2"},
    {"CommentedSectionIsNoSection", ";[T]\r\n[S]\r\na=1\r\n", "T", "a", std::nullopt},
    {"LfOnly", "[S]\na=1\nb=2\n", "S", "b", "2"},
    {"MixedEndings", "[S]\na=1\r\nb=2\n", "S", "a", "1"},
    {"NoFinalBreak", "[S]\r\na=1\r\nb=2", "S", "b", "2"},
    {"SpacesAndTabsTrimmed", "  [ My Sec ]\t \r\n\t key one \t=\t v a l \t\r\n", "my sec",
     "KEY ONE", "v a l"},
    {"CallerNamesTrimmed", "[S]\r\na=1\r\n", " S\t", "\ta ", "1"},
    {"ValueAfterFirstEquals", "[S]\r\na=b=c\r\n", "S", "a", "b=c"},
    {"TextAfterBracketIgnored", "[S] ; note\r\na=1\r\n", "S", "a", "1"},
    {"UnclosedBracketIsNoSection", "[S]\r\n[T\r\na=1\r\n", "S", "a", "1"},
    {"UnclosedBracketNotFound", "[S]\r\n[T\r\na=1\r\n", "T", "a", std::nullopt},
    {"NulBytesKept", "[S]\r\n\0=\0\r\na=x\0y\r\n"s, "S", "a", "x\0y"s},
    {"ShiftJisSectionMatches", "[" + Ki + "X]\r\na=1\r\n", Ki + "x", "a", "1"},
    {"TrailByteNotFoldedInSection", "[" + KiFolded + "]\r\na=1\r\n", Ki, "a", std::nullopt},
    {"TrailByteNotFoldedInKey", "[S]\r\n" + KiFolded + "=1\r\n", "S", Ki, std::nullopt},
    {"TrailByteKeySkipsFoldedTwin", "[S]\r\n" + KiFolded + "=1\r\n" + Ki + "=2\r\n", "S", Ki, "2"},
    {"BracketTrailByteInsideName", "[" + Hyphen + "]\r\na=1\r\n", Hyphen, "a", "1"},
    {"LeadByteSwallowsClosingBracket", "[\x81]\r\na=1\r\n", "\x81", "a", std::nullopt},
    {"BackslashTrailByte", "[S]\r\n" + Zoom + "=1\r\n", "S", Zoom, "1"},
    {"ShiftJisValue", "[S]\r\na=" + Zoom + "\r\n", "S", "a", Zoom},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadValueTest, testing::ValuesIn(ReadCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

std::string Repeat(const std::string& S, std::size_t N) {
  std::string R;
  for (std::size_t I = 0; I < N; ++I)
    R += S;
  return R;
}

TEST(ReadValueTest, ValueIsCappedWithoutSplittingCharacters) {
  struct TCase {
    std::string Value;
    std::string Expected;
  };
  const std::string X(MaxValueBytes, 'x');
  const TCase Cases[] = {
      {std::string(MaxValueBytes - 1, 'x'), std::string(MaxValueBytes - 1, 'x')},
      {X, X},
      {X + "y", X},
      {std::string(5000, 'z'), std::string(MaxValueBytes, 'z')},
      // 1023 double-byte characters after "a" fill the cap exactly.
      {"a" + Repeat(Ki, 1023), "a" + Repeat(Ki, 1023)},
      // The 1024th character would need bytes 2047 and 2048.
      {Repeat(Ki, 1024), Repeat(Ki, 1023)},
      // Quotes go first, then the cap applies to what is left.
      {"\"" + X + "\"", X},
      {"'" + X + "yy'", X},
  };
  for (const TCase& C : Cases) {
    const auto Got = ReadValue("[S]\r\nk=" + C.Value + "\r\n", "S", "k");
    ASSERT_TRUE(Got.has_value());
    EXPECT_EQ(Got->size(), C.Expected.size());
    EXPECT_EQ(*Got, C.Expected);
  }
}

struct TWriteCase {
  const char* Name;
  std::string Before;
  std::string Section;
  std::string Key;
  std::string Value;
  std::string After;
};

void PrintTo(const TWriteCase& C, std::ostream* Out) {
  *Out << "[" << testsupport::Printable(C.Section) << "] " << testsupport::Printable(C.Key) << "="
       << testsupport::Printable(C.Value) << " into " << testsupport::Printable(C.Before);
}

class WriteValueTest : public testing::TestWithParam<TWriteCase> {};

TEST_P(WriteValueTest, ProducesText) {
  const TWriteCase& C = GetParam();
  const std::string After = WriteValue(C.Before, C.Section, C.Key, C.Value);
  EXPECT_EQ(After, C.After);
  EXPECT_EQ(ReadValue(After, C.Section, C.Key), C.Value);
}

const TWriteCase WriteCases[] = {
    {"ReplaceKeepsOtherBytes", "; head\r\n[Opt]\r\nA=1\r\nB = 2 \r\n\r\n[Other]\r\nB=9\r\n", "opt",
     "b", "5", "; head\r\n[Opt]\r\nA=1\r\nb=5\r\n\r\n[Other]\r\nB=9\r\n"},
    {"ReplaceKeepsLfEnding", "[S]\nk=1\nj=2\n", "S", "k", "3", "[S]\nk=3\nj=2\n"},
    // The mark stays first, and the section after it is found, not added again.
    {"ByteOrderMarkKeptOnReplace", "\xEF\xBB\xBF[S]\r\nk=1\r\n", "S", "k", "2",
     "\xEF\xBB\xBF[S]\r\nk=2\r\n"},
    {"ByteOrderMarkKeptOnAdd", "\xEF\xBB\xBF[S]\r\nk=1\r\n", "T", "j", "2",
     "\xEF\xBB\xBF[S]\r\nk=1\r\n[T]\r\nj=2\r\n"},
    {"ByteOrderMarkAloneGetsNoBlankLine", "\xEF\xBB\xBF", "S", "k", "1",
     "\xEF\xBB\xBF[S]\r\nk=1\r\n"},
    {"ReplaceIndentedLine", "[S]\r\n\t key \t= old value\r\n", "S", "Key", "new",
     "[S]\r\nKey=new\r\n"},
    {"ReplaceLastLineWithoutBreak", "[S]\r\nk=1", "S", "k", "22", "[S]\r\nk=22"},
    {"ReplaceFirstOfTwins", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "3", "[S]\r\nk=3\r\nK=2\r\n"},
    {"ReplaceWithEmpty", "[S]\r\nk=1\r\n", "S", "k", "", "[S]\r\nk=\r\n"},
    {"ReplaceKeepsNulBytes", "[S]\r\n\0x=\xFF\r\nk=1\r\n\0"s, "S", "k", "2",
     "[S]\r\n\0x=\xFF\r\nk=2\r\n\0"s},
    {"NewKeyInFirstOfTwinSections", "[S]\r\na=1\r\n[T]\r\n[S]\r\nk=2\r\n", "s", "k", "9",
     "[S]\r\na=1\r\nk=9\r\n[T]\r\n[S]\r\nk=2\r\n"},
    {"NewKeyBeforeTrailingBlankLines", "[A]\r\nx=1\r\n\r\n \t\r\n[B]\r\ny=2\r\n", "A", "z", "3",
     "[A]\r\nx=1\r\nz=3\r\n\r\n \t\r\n[B]\r\ny=2\r\n"},
    {"NewKeyAfterComment", "[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\n", "A", "z", "3",
     "[A]\r\nx=1\r\n; note\r\nz=3\r\n\r\n[B]\r\n"},
    {"NewKeyAfterUnknownLine", "[A]\r\nx=1\r\njunk\r\n\r\n", "A", "z", "3",
     "[A]\r\nx=1\r\njunk\r\nz=3\r\n\r\n"},
    {"NewKeyInEmptySection", "[A]\r\n\r\n[B]\r\n", "A", "z", "3", "[A]\r\nz=3\r\n\r\n[B]\r\n"},
    {"NewKeyUnderHeaderWithoutBreak", "[A]", "A", "z", "3", "[A]\r\nz=3\r\n"},
    {"NewKeyLastSectionWithoutBreak", "[A]\r\nx=1", "A", "z", "3", "[A]\r\nx=1\r\nz=3\r\n"},
    {"NewKeyInLfFileUsesCrLf", "[A]\nx=1\n\n[B]\n", "A", "z", "3", "[A]\nx=1\nz=3\r\n\n[B]\n"},
    {"NewKeyIgnoresKeyOutsideSection", "k=0\r\n[S]\r\n", "S", "k", "v", "k=0\r\n[S]\r\nk=v\r\n"},
    {"NewSectionInEmptyText", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
    {"NewSectionAfterBreak", "[A]\r\nx=1\r\n", "S", "k", "v", "[A]\r\nx=1\r\n[S]\r\nk=v\r\n"},
    {"NewSectionAfterBlankLines", "[A]\r\n\r\n\r\n", "S", "k", "v",
     "[A]\r\n\r\n\r\n[S]\r\nk=v\r\n"},
    {"NewSectionWithoutFinalBreak", "[A]\r\nx=1", "S", "k", "v", "[A]\r\nx=1\r\n[S]\r\nk=v\r\n"},
    {"NewSectionInLfFile", "[A]\nx=1\n", "S", "k", "v", "[A]\nx=1\n[S]\r\nk=v\r\n"},
    {"NewSectionAfterUnclosedBracket", "[S\r\n", "S", "k", "v", "[S\r\n[S]\r\nk=v\r\n"},
    {"TrailByteSectionNotFolded", "[" + KiFolded + "]\r\nk=1\r\n", Ki, "k", "v",
     "[" + KiFolded + "]\r\nk=1\r\n[" + Ki + "]\r\nk=v\r\n"},
    {"TrailByteKeyNotFolded", "[S]\r\n" + KiFolded + "=1\r\n", "S", Ki, "v",
     "[S]\r\n" + KiFolded + "=1\r\n" + Ki + "=v\r\n"},
    {"BracketTrailByteSection", "[" + Hyphen + "]\r\nk=1\r\n", Hyphen, "k", "2",
     "[" + Hyphen + "]\r\nk=2\r\n"},
    {"ShiftJisNamesAndValue", "", Zoom, Ki, Zoom, "[" + Zoom + "]\r\n" + Ki + "=" + Zoom + "\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, WriteValueTest, testing::ValuesIn(WriteCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A save that changes nothing must write nothing, so "no edit" has to mean
// exactly "the same bytes": a value written back over a differently spelt
// line still changes the file.
TEST(PlanWriteTest, NoEditExactlyWhenTheTextStaysTheSame) {
  const struct {
    std::string Text, Key, Value;
  } Cases[] = {
      {"[S]\r\nk=1\r\n", "k", "1"},   {"[S]\r\nk=1\r\n", "k", "2"},
      {"[S]\r\nk = 1\r\n", "k", "1"}, {"[S]\r\nK=1\r\n", "k", "1"},
      {"[S]\r\nk=1", "k", "1"},       {"[S]\r\nk=\"1\"\r\n", "k", "1"},
      {"[S]\r\nj=1\r\n", "k", "1"},   {"", "k", "1"},
      {"[S]\nk=1\n", "k", "1"},
  };
  for (const auto& C : Cases) {
    const auto Edit = PlanWrite(C.Text, "S", C.Key, C.Value);
    EXPECT_EQ(!Edit.has_value(), WriteValue(C.Text, "S", C.Key, C.Value) == C.Text)
        << C.Text << " " << C.Key << "=" << C.Value;
  }
  EXPECT_FALSE(PlanWrite("[S]\r\nk=1\r\n", "s", "k", "1").has_value());
  EXPECT_TRUE(PlanWrite("[S]\r\nk = 1\r\n", "S", "k", "1").has_value());
}

// A real file in a folder of its own, removed afterwards.
class ProfileFileTest : public testing::Test {
protected:
  void SetUp() override {
    std::string Pattern = (fs::temp_directory_path() / "profiletest.XXXXXX").string();
    ASSERT_NE(::mkdtemp(Pattern.data()), nullptr);
    Dir = Pattern;
    File = (Dir / "TazuClick.ini").string();
  }
  void TearDown() override {
    std::error_code Error;
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, Error);
    fs::remove_all(Dir, Error);
  }

  static void Put(const std::string& Path, const std::string& Text) {
    std::ofstream Out(Path, std::ios::binary);
    Out << Text;
    ASSERT_TRUE(Out.good());
  }
  static std::string Get(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  }
  static unsigned Mode(const std::string& Path) {
    struct stat St {};
    EXPECT_EQ(::stat(Path.c_str(), &St), 0);
    return St.st_mode & 07777;
  }
  // Names in the folder, to see that no temporary file is left behind.
  std::set<std::string> Listing() const {
    std::set<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Dir))
      Names.insert(Entry.path().filename().string());
    return Names;
  }

  fs::path Dir;
  std::string File;
};

TEST_F(ProfileFileTest, GetReturnsValueOrDefault) {
  Put(File, "[S]\r\nk=v\r\ne=\r\n");
  struct TCase {
    std::string Section, Key, Default, FileName, Expected;
  };
  const std::string Missing = (Dir / "none.ini").string();
  const TCase Cases[] = {
      {"S", "k", "d", File, "v"},
      {"s", "K", "d", File, "v"},
      {"S", "e", "d", File, ""},
      {"S", "x", "d", File, "d"},
      {"T", "k", "d", File, "d"},
      {"S", "k", "d", Missing, "d"},
      {"S", "k", "d", Dir.string(), "d"},
      // The system's function drops trailing spaces of the default.
      {"S", "x", " d  ", File, " d"},
      {"S", "x", std::string(3000, 'q'), Missing, std::string(MaxValueBytes, 'q')},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(GetPrivateProfileString(C.Section, C.Key, C.Default, C.FileName), C.Expected)
        << C.Section << "/" << C.Key << " in " << C.FileName;
}

TEST_F(ProfileFileTest, WriteCreatesFile) {
  ASSERT_TRUE(WritePrivateProfileString("Options", "Delay", "500", File));
  EXPECT_EQ(Get(File), "[Options]\r\nDelay=500\r\n");
  EXPECT_EQ(Listing(), std::set<std::string>{"TazuClick.ini"});
}

TEST_F(ProfileFileTest, HandEditedFileKeepsEverythingAcrossWrites) {
  Put(File, "; settings, edited by hand\r\n"
            "\r\n"
            "[Options]\r\n"
            "  Delay = 500\r\n"
            "; position\r\n"
            "Left=10\n"
            "\r\n"
            "[Sound]\r\n"
            "Enabled=1\r\n"
            "\r\n"
            "\r\n"
            "[Misc]\r\n"
            "Note=keep me\r\n"
            "line without equals");
  struct TWrite {
    std::string Section, Key, Value;
  };
  const TWrite Writes[] = {
      {"Options", "Delay", "700"}, {"Options", "Top", "20"},  {"sound", "Volume", "3"},
      {"New", "Key", "x"},         {"OPTIONS", "left", "11"}, {"new", "key", "y"},
      {"Sound", "Enabled", "0"},
  };
  for (const TWrite& W : Writes)
    ASSERT_TRUE(WritePrivateProfileString(W.Section, W.Key, W.Value, File));

  EXPECT_EQ(Get(File), "; settings, edited by hand\r\n"
                       "\r\n"
                       "[Options]\r\n"
                       "Delay=700\r\n"
                       "; position\r\n"
                       "left=11\n"
                       "Top=20\r\n"
                       "\r\n"
                       "[Sound]\r\n"
                       "Enabled=0\r\n"
                       "Volume=3\r\n"
                       "\r\n"
                       "\r\n"
                       "[Misc]\r\n"
                       "Note=keep me\r\n"
                       "line without equals\r\n"
                       "[New]\r\n"
                       "key=y\r\n");
  EXPECT_EQ(GetPrivateProfileString("Options", "Top", "", File), "20");
  EXPECT_EQ(GetPrivateProfileString("Misc", "Note", "", File), "keep me");
  EXPECT_EQ(Listing(), std::set<std::string>{"TazuClick.ini"});
}

TEST_F(ProfileFileTest, ReplaceKeepsPermissionBits) {
  Put(File, "[S]\r\nk=1\r\n");
  const mode_t OldMask = ::umask(022);
  for (unsigned Wanted : {0600u, 0640u, 0666u}) {
    ASSERT_EQ(::chmod(File.c_str(), Wanted), 0);
    ASSERT_TRUE(WritePrivateProfileString("S", "k", std::to_string(Wanted), File));
    EXPECT_EQ(Mode(File), Wanted);
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", File), std::to_string(Wanted));
  }
  ::umask(OldMask);
  EXPECT_EQ(Listing(), std::set<std::string>{"TazuClick.ini"});
}

TEST_F(ProfileFileTest, ReadOnlyFileIsRefused) {
  const std::string Before = "[S]\r\nk=1\r\n";
  Put(File, Before);
  ASSERT_EQ(::chmod(File.c_str(), 0444), 0);
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "2", File));
  EXPECT_FALSE(WritePrivateProfileString("T", "k", "2", File));
  // Also when the value is already there: nothing to write, still refused.
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", File));
  EXPECT_FALSE(TProfileFile().Writable(File));
  EXPECT_EQ(Get(File), Before);
  EXPECT_EQ(Mode(File), 0444u);
  EXPECT_EQ(Listing(), std::set<std::string>{"TazuClick.ini"});
}

TEST_F(ProfileFileTest, MissingFolderIsRefused) {
  const fs::path Sub = Dir / "absent";
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", (Sub / "TazuClick.ini").string()));
  EXPECT_FALSE(fs::exists(Sub));
  EXPECT_TRUE(Listing().empty());
}

TEST_F(ProfileFileTest, DirectoryAsFileIsRefused) {
  fs::create_directory(File);
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", File));
  EXPECT_TRUE(fs::is_directory(File));
  EXPECT_TRUE(fs::is_empty(File));
  EXPECT_EQ(Listing(), std::set<std::string>{"TazuClick.ini"});
}

// What lies at the settings path, made for a test.
enum class TKind { Fifo, Folder, Socket, LinkToDevice, LinkToFifo };

const char* KindName(TKind Kind) {
  switch (Kind) {
  case TKind::Fifo:
    return "Fifo";
  case TKind::Folder:
    return "Folder";
  case TKind::Socket:
    return "Socket";
  case TKind::LinkToDevice:
    return "LinkToDevice";
  case TKind::LinkToFifo:
    return "LinkToFifo";
  }
  return "?";
}

void PrintTo(TKind Kind, std::ostream* Out) {
  *Out << KindName(Kind);
}

void Make(TKind Kind, const fs::path& Path) {
  switch (Kind) {
  case TKind::Fifo:
    ASSERT_EQ(::mkfifo(Path.c_str(), 0666), 0);
    break;
  case TKind::Folder:
    fs::create_directory(Path);
    break;
  case TKind::Socket: {
    const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    ASSERT_LT(Path.string().size(), sizeof Address.sun_path);
    Path.string().copy(Address.sun_path, Path.string().size());
    ASSERT_EQ(::bind(Fd, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
    ::close(Fd);
    break;
  }
  case TKind::LinkToDevice:
    fs::create_symlink("/dev/null", Path);
    break;
  case TKind::LinkToFifo:
    ASSERT_EQ(::mkfifo((Path.string() + ".fifo").c_str(), 0666), 0);
    fs::create_symlink(Path.filename().string() + ".fifo", Path);
    break;
  }
}

class NotARegularFileTest : public ProfileFileTest, public testing::WithParamInterface<TKind> {};

// A pipe opened for reading would wait for a writer forever: the test hangs
// (and times out) if the read ever opens one.
TEST_P(NotARegularFileTest, ReadsAsMissingAndIsNeverWritten) {
  ASSERT_NO_FATAL_FAILURE(Make(GetParam(), File));
  const auto Before = Listing();
  const fs::file_type Type = fs::symlink_status(File).type();
  TProfileFile Profile;
  EXPECT_EQ(Profile.Read(File).State, TFileState::Missing);
  EXPECT_EQ(GetPrivateProfileString("S", "k", "d", File), "d");
  EXPECT_FALSE(Profile.Replace(File, "[S]\r\nk=v\r\n"));
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", File));
  EXPECT_EQ(fs::symlink_status(File).type(), Type);
  EXPECT_EQ(Listing(), Before);
  EXPECT_EQ(Profile.ReadCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotARegularFileTest,
                         testing::Values(TKind::Fifo, TKind::Folder, TKind::Socket,
                                         TKind::LinkToDevice, TKind::LinkToFifo),
                         [](const auto& Info) { return std::string(KindName(Info.param)); });

TEST_F(ProfileFileTest, FileOverTheSizeLimitIsNeitherReadNorWritten) {
  const std::string Head = "[S]\r\nk=1\r\n";
  struct TCase {
    std::size_t Size;
    TFileState State;
  };
  for (const TCase C :
       {TCase{MaxFileBytes - 1, TFileState::Read}, TCase{MaxFileBytes, TFileState::Read},
        TCase{MaxFileBytes + 1, TFileState::TooLarge},
        TCase{50 * MaxFileBytes, TFileState::TooLarge}}) {
    const std::string Text = Head + std::string(C.Size - Head.size(), ';');
    Put(File, Text);
    TProfileFile Profile;
    const auto Got = Profile.Read(File);
    EXPECT_EQ(Got.State, C.State) << C.Size;
    EXPECT_EQ(Got.Text != nullptr, C.State == TFileState::Read);
    // The same size, another value: only a file within the limit takes it.
    const std::string Changed = "[S]\r\nk=2\r\n" + Text.substr(Head.size());
    EXPECT_EQ(Profile.Replace(File, Changed), C.State == TFileState::Read) << C.Size;
    EXPECT_EQ(Get(File), C.State == TFileState::Read ? Changed : Text) << C.Size;
    EXPECT_EQ(GetPrivateProfileString("S", "k", "d", File),
              C.State == TFileState::Read ? "2" : "d");
  }
  // Nor is a text written that would take the file over the limit.
  Put(File, Head);
  TProfileFile Profile;
  EXPECT_FALSE(Profile.Replace(File, Head + std::string(MaxFileBytes, ';')));
  EXPECT_EQ(Get(File), Head);
  EXPECT_EQ(Listing(), std::set<std::string>{"TazuClick.ini"});
}

TEST_F(ProfileFileTest, UnchangedFileIsNotReadAgain) {
  Put(File, "[S]\r\nk=1\r\n");
  TProfileFile Profile;
  testsupport::TFolderWatch Watch(Dir);
  auto Value = [&] { return ReadValue(*Profile.Read(File).Text, "S", "k"); };

  EXPECT_EQ(Value(), "1");
  EXPECT_EQ(Value(), "1");
  EXPECT_EQ(Profile.ReadCount(), 1u);
  EXPECT_EQ(Watch.Count(IN_OPEN, "TazuClick.ini"), 1);

  // What it wrote itself it knows without reading.
  ASSERT_TRUE(Profile.Replace(File, "[S]\r\nk=2\r\n"));
  EXPECT_EQ(Value(), "2");
  EXPECT_EQ(Profile.ReadCount(), 1u);

  // Any change from outside is read: in place with the same size, a new
  // file renamed over it, only the modification time put back.
  struct stat Before {};
  ASSERT_EQ(::stat(File.c_str(), &Before), 0);
  Put(File, "[S]\r\nk=3\r\n");
  const timespec Times[2] = {Before.st_atim, Before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, File.c_str(), Times, 0), 0);
  EXPECT_EQ(Value(), "3");
  EXPECT_EQ(Profile.ReadCount(), 2u);
  Put(File + ".new", "[S]\r\nk=4\r\n");
  fs::rename(File + ".new", File);
  EXPECT_EQ(Value(), "4");
  EXPECT_EQ(Profile.ReadCount(), 3u);
  EXPECT_EQ(Value(), "4");
  EXPECT_EQ(Profile.ReadCount(), 3u);

  // Another file is another file.
  const std::string Other = (Dir / "other.ini").string();
  Put(Other, "[S]\r\nk=5\r\n");
  EXPECT_EQ(ReadValue(*Profile.Read(Other).Text, "S", "k"), "5");
  EXPECT_EQ(Value(), "4");
  EXPECT_EQ(Profile.ReadCount(), 5u);
}

TEST_F(ProfileFileTest, ReplacementGoesThroughOneFixedTemporaryName) {
  Put(File, "[S]\r\nk=1\r\n");
  // A killed save's leftover, and one that is a link: neither is written through.
  const std::string Temp = profile::TemporaryName(File);
  EXPECT_EQ(Temp, File + ".tmp");
  Put(Temp, "[S]\r\nk=half");
  testsupport::TFolderWatch Watch(Dir);
  TProfileFile Profile;
  ASSERT_TRUE(Profile.Replace(File, "[S]\r\nk=2\r\n"));
  EXPECT_EQ(Get(File), "[S]\r\nk=2\r\n");
  EXPECT_EQ(Listing(), std::set<std::string>{"TazuClick.ini"});
  EXPECT_EQ(Watch.Count(IN_MOVED_TO, "TazuClick.ini"), 1);
  // Every name the replacement used is the fixed one.
  EXPECT_EQ(Watch.CountAll(IN_CREATE), Watch.Count(IN_CREATE, "TazuClick.ini.tmp"));

  const std::string Elsewhere = (Dir / "elsewhere").string();
  Put(Elsewhere, "mine");
  fs::create_symlink("elsewhere", Temp);
  ASSERT_TRUE(Profile.Replace(File, "[S]\r\nk=3\r\n"));
  EXPECT_EQ(Get(File), "[S]\r\nk=3\r\n");
  EXPECT_EQ(Get(Elsewhere), "mine");
  EXPECT_EQ(Listing(), (std::set<std::string>{"TazuClick.ini", "elsewhere"}));
}

TEST_F(ProfileFileTest, LeftoversOfKilledReplacementsAreRemoved) {
  Put(File, "[S]\r\nk=1\r\n");
  const std::set<std::string> Ours = {"TazuClick.ini.tmp", "TazuClick.ini.tmp123.0",
                                      "TazuClick.ini.tmp9.77"};
  const std::set<std::string> Others = {"TazuClick.ini.tmp123",  "TazuClick.ini.tmpx",
                                        "TazuClick.ini.tmp1.2x", "TazuClick.ini.tmp.1",
                                        "Other.ini.tmp1.2",      "TazuClick.ini.bak"};
  for (const auto& Name : Ours)
    Put((Dir / Name).string(), "x");
  for (const auto& Name : Others)
    Put((Dir / Name).string(), "x");
  fs::create_directory(Dir / "TazuClick.ini.tmp4.4"); // not a file of ours
  TProfileFile().RemoveLeftovers(File);
  std::set<std::string> Expected = Others;
  Expected.insert({"TazuClick.ini", "TazuClick.ini.tmp4.4"});
  EXPECT_EQ(Listing(), Expected);
}

TEST_F(ProfileFileTest, RelativePathIsNeverReadCreatedOrWritten) {
  const fs::path Saved = fs::current_path();
  fs::current_path(Dir);
  Put("TazuClick.ini", "[S]\r\nk=1\r\n");
  Put("TazuClick.ini.tmp", "x");
  TProfileFile Profile;
  for (const std::string Name : {"TazuClick.ini", "./TazuClick.ini", "sub/TazuClick.ini",
                                 "%appdata%/Tazu/TazuClick.ini", "C:/Users/me/TazuClick.ini", ""}) {
    EXPECT_EQ(Profile.Read(Name).State, TFileState::Missing) << Name;
    EXPECT_FALSE(Profile.Replace(Name, "[S]\r\nk=2\r\n")) << Name;
    Profile.RemoveLeftovers(Name);
  }
  fs::current_path(Saved);
  EXPECT_EQ(Get(File), "[S]\r\nk=1\r\n");
  EXPECT_EQ(Listing(), (std::set<std::string>{"TazuClick.ini", "TazuClick.ini.tmp"}));
}

struct TLinkCase {
  const char* Name;
  std::vector<std::pair<std::string, std::string>> Links; // name -> target, in the folder
  const char* Written;                                    // the file created, or null
};

void PrintTo(const TLinkCase& C, std::ostream* Out) {
  *Out << C.Name;
  for (const auto& [Name, Target] : C.Links)
    *Out << " " << Name << "->" << Target;
}

class DanglingLinkTest : public ProfileFileTest, public testing::WithParamInterface<TLinkCase> {};

TEST_P(DanglingLinkTest, IsWrittenThroughOrRefusedButNeverReplaced) {
  fs::create_directory(Dir / "dotfiles");
  for (const auto& [Name, Target] : GetParam().Links)
    fs::create_symlink(Target, Dir / Name);
  auto Links = [&] {
    std::vector<std::string> Out;
    for (const auto& [Name, Target] : GetParam().Links)
      Out.push_back(fs::is_symlink(Dir / Name) ? fs::read_symlink(Dir / Name).string() : "");
    return Out;
  };
  const auto Before = Links();
  TProfileFile Profile;
  EXPECT_EQ(Profile.Read(File).State, TFileState::Missing);
  const bool Written = GetParam().Written != nullptr;
  EXPECT_EQ(Profile.Replace(File, "[S]\r\nk=1\r\n"), Written);
  EXPECT_EQ(Links(), Before);
  if (Written) {
    EXPECT_EQ(Get((Dir / GetParam().Written).string()), "[S]\r\nk=1\r\n");
    EXPECT_EQ(Get(File), "[S]\r\nk=1\r\n");
    EXPECT_FALSE(fs::exists(Dir / (std::string(GetParam().Written) + ".tmp")));
  }
  EXPECT_FALSE(fs::exists(Dir / "absent"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DanglingLinkTest,
    testing::Values(
        TLinkCase{"SameFolder", {{"TazuClick.ini", "real.ini"}}, "real.ini"},
        TLinkCase{"OtherFolder", {{"TazuClick.ini", "dotfiles/tazu.ini"}}, "dotfiles/tazu.ini"},
        TLinkCase{"Chain",
                  {{"TazuClick.ini", "middle"}, {"middle", "dotfiles/tazu.ini"}},
                  "dotfiles/tazu.ini"},
        TLinkCase{"MissingFolder", {{"TazuClick.ini", "absent/tazu.ini"}}, nullptr},
        TLinkCase{"Loop", {{"TazuClick.ini", "a"}, {"a", "TazuClick.ini"}}, nullptr}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Where another user's link may stand on the settings path: the file itself,
// its folder (the user's "Tazu" folder as a link), or a link met further on.
struct TForeignLink {
  const char* Name;
  std::vector<std::pair<std::string, std::string>> Links; // name -> target, in the folder
  const char* Foreign;                                    // the link another user owns
  const char* Path;                                       // the settings path, in the folder
};

void PrintTo(const TForeignLink& C, std::ostream* Out) {
  *Out << C.Name;
}

class ForeignLinkTest : public ProfileFileTest, public testing::WithParamInterface<TForeignLink> {};

// Nothing is read or written through a link of another user's, whoever can
// write what it names: the file stays unread, and every save is refused.
TEST_P(ForeignLinkTest, IsNeitherReadNorWrittenThrough) {
  const TForeignLink& C = GetParam();
  fs::create_directory(Dir / "victim");
  Put((Dir / "victim" / "notes.txt").string(), "mine\n");
  for (const auto& [Name, Target] : C.Links)
    fs::create_symlink(Target, Dir / Name);
  constexpr uid_t Nobody = 65534;
  if (::lchown((Dir / C.Foreign).c_str(), Nobody, Nobody) != 0)
    GTEST_SKIP() << "only root can give a link to another user";
  const std::string Path = (Dir / C.Path).string();
  TProfileFile Profile;
  EXPECT_EQ(Profile.Read(Path).State, TFileState::Failed);
  EXPECT_FALSE(Profile.Writable(Path));
  EXPECT_FALSE(Profile.Replace(Path, "[S]\r\nk=1\r\n"));
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", Path));
  EXPECT_EQ(Get((Dir / "victim" / "notes.txt").string()), "mine\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "victim"), fs::directory_iterator()), 1);

  // The same links, this user's own: written through as ever.
  ASSERT_EQ(::lchown((Dir / C.Foreign).c_str(), ::geteuid(), ::getegid()), 0);
  EXPECT_TRUE(Profile.Replace(Path, "[S]\r\nk=1\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignLinkTest,
    testing::Values(
        TForeignLink{
            "TheFile", {{"TazuClick.ini", "victim/notes.txt"}}, "TazuClick.ini", "TazuClick.ini"},
        TForeignLink{"ItsFolder", {{"Tazu", "victim"}}, "Tazu", "Tazu/notes.txt"},
        TForeignLink{"FurtherOn", {{"Tazu", "hop"}, {"hop", "victim"}}, "hop", "Tazu/notes.txt"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ProfileFileTest, LinkedFileStaysLinked) {
  const std::string Real = (Dir / "real.ini").string();
  Put(Real, "[S]\r\nk=1\r\n");
  fs::create_symlink("real.ini", File);
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", File));
  EXPECT_TRUE(fs::is_symlink(File));
  EXPECT_EQ(Get(Real), "[S]\r\nk=2\r\n");
  EXPECT_EQ(Listing(), (std::set<std::string>{"TazuClick.ini", "real.ini"}));
}

} // namespace
