// Expansion of %NAME% references in settings paths on POSIX.
#include "backends/posix/Paths.h"
#include "support/Printable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using backends::posix::ExpandEnvironmentStrings;

struct TPathCase {
  const char* Name;
  std::string Source;
  std::map<std::string, std::string> Env;
  std::string Expected;
  std::size_t BufferSize = 260;
};

void PrintTo(const TPathCase& C, std::ostream* Out) {
  *Out << testsupport::Printable(C.Source) << " with";
  for (const auto& [Name, Value] : C.Env)
    *Out << " " << Name << "=" << testsupport::Printable(Value);
  *Out << " in " << C.BufferSize << " bytes";
}

class ExpandTest : public testing::TestWithParam<TPathCase> {};

TEST_P(ExpandTest, Expands) {
  const TPathCase& C = GetParam();
  const auto GetEnv = [&](const std::string& Name) -> std::optional<std::string> {
    const auto It = C.Env.find(Name);
    if (It == C.Env.end()) return std::nullopt;
    return It->second;
  };
  EXPECT_EQ(ExpandEnvironmentStrings(C.Source, C.BufferSize, GetEnv), C.Expected);
}

const std::string Ini = "%APPDATA%\\TazuClick\\TazuClick.ini";
const std::string Long(257, 'L');

const TPathCase PathCases[] = {
    {"AppData", Ini, {{"APPDATA", "/a/b"}, {"HOME", "/h"}}, "/a/b/TazuClick/TazuClick.ini"},
    {"AppDataMixedCase", "%AppData%\\x", {{"APPDATA", "/a"}}, "/a/x"},
    {"AppDataLowerCase", "%appdata%\\x", {{"APPDATA", "/a"}}, "/a/x"},
    {"WindowsFormValue",
     Ini,
     {{"APPDATA", "C:\\Users\\u\\AppData"}},
     "C:/Users/u/AppData/TazuClick/TazuClick.ini"},
    {"XdgFallback", Ini, {{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, "/x/TazuClick/TazuClick.ini"},
    {"EmptyAppDataIsUnset",
     Ini,
     {{"APPDATA", ""}, {"XDG_CONFIG_HOME", "/x"}},
     "/x/TazuClick/TazuClick.ini"},
    {"RelativeXdgIgnored",
     Ini,
     {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/h"}},
     "/h/.config/TazuClick/TazuClick.ini"},
    {"HomeFallback", Ini, {{"HOME", "/home/u"}}, "/home/u/.config/TazuClick/TazuClick.ini"},
    {"HomeWithSlash", "%AppData%\\x", {{"HOME", "/home/u/"}}, "/home/u/.config/x"},
    {"EmptyHomeIsUnset", "%AppData%\\x", {{"HOME", ""}}, "%AppData%/x"},
    {"NothingSet", "%AppData%\\TazuClick\\x.ini", {}, "%AppData%/TazuClick/x.ini"},
    {"OtherVariable", "%Foo%\\a", {{"Foo", "/f"}}, "/f/a"},
    {"OtherVariableUpperCase", "%foo%\\a", {{"FOO", "/F"}}, "/F/a"},
    {"OtherVariableAsWrittenFirst", "%foo%\\a", {{"foo", "/l"}, {"FOO", "/U"}}, "/l/a"},
    {"UnknownVariableKept", "%NOPE%\\a", {{"HOME", "/h"}}, "%NOPE%/a"},
    {"UnknownThenKnown", "%NOPE%%APPDATA%", {{"APPDATA", "/a"}}, "%NOPE%/a"},
    {"TwoReferences", "%HOME%\\%APPDATA%", {{"HOME", "/h"}, {"APPDATA", "/a"}}, "/h//a"},
    {"LonePercent", "50%\\a", {{"APPDATA", "/a"}}, "50%/a"},
    {"EmptyName", "%%\\a", {{"", "/e"}}, "%%/a"},
    {"Unclosed", "a\\%APPDATA", {{"APPDATA", "/a"}}, "a/%APPDATA"},
    {"NoReferences", "C:\\dir\\file.ini", {}, "C:/dir/file.ini"},
    {"FitsExactly", "%APPDATA%\\f", {{"APPDATA", Long}}, Long + "/f"},
    {"OneTooLong", "%APPDATA%\\f", {{"APPDATA", Long + "L"}}, "%APPDATA%/f"},
    {"OverflowExpandsNothing",
     "%HOME%\\%APPDATA%\\f",
     {{"HOME", "/h"}, {"APPDATA", Long}},
     "%HOME%/%APPDATA%/f"},
    {"SmallBuffer", "%APPDATA%", {{"APPDATA", "/abc"}}, "%APPDATA%", 4},
    {"SmallBufferFits", "%APPDATA%", {{"APPDATA", "/abc"}}, "/abc", 5},
};

INSTANTIATE_TEST_SUITE_P(Cases, ExpandTest, testing::ValuesIn(PathCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
