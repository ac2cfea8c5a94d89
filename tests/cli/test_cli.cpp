// SPDX-License-Identifier: MIT
// The command line: options, names, exit statuses, escapes, batches and
// writing outputs whole.
#include <fstream>
#include <sstream>
#include <thread>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include "Barcode.h"
#include "CliFixture.h"
#include "Version.h"

namespace qelvo::test {
namespace {

// Runs the built command-line program as a child process and holds its exit status, both output
// streams and the files it leaves to exact expectations. Several tests are tables of argument
// lists walked by one loop, so a new case is usually one more row. The files live under the
// fixture's Dir, where At() gives a path and Names() lists what is there, which is how leftovers
// and stray names show up. The two constants here are shared: a twelve-digit text and the line
// codes expected once its check digit is added.
constexpr const char* Ean = "400638133393";
// The digits at odd places sum to 20 and those at even places to 23; 20 + 3 * 23 = 89, so the
// check digit is 1 and the symbol is that of 4006381333931.
constexpr const char* EanLinesWithCheck = "50526050517050808052515061605050535053505350705153506160505";

TEST_F(CliTest, HelpVersionAndTypes)
{
    const CliResult help = RunCli({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_TRUE(help.Out.starts_with("Usage: qelvo-barcode-cli [options] TEXT\n"));
    EXPECT_NE(help.Out.find("--batch FILE|-"), std::string::npos);
    EXPECT_EQ(RunCli({"-h"}).Out, help.Out);
    // --help wins over anything else on the line, even a mistake.
    EXPECT_EQ(RunCli({"-m", "99", "--help"}).Status, 2);
    EXPECT_EQ(RunCli({"x", "y", "--help"}).Out, help.Out);

    const CliResult version = RunCli({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "qelvo-barcode-cli " QELVO_VERSION_STRING "\n");

    const CliResult types = RunCli({"--types"});
    EXPECT_EQ(types.Status, 0);
    EXPECT_EQ(std::count(types.Out.begin(), types.Out.end(), '\n'), 1 + qelvo::BarcodeTypeCount + 6);
    EXPECT_TRUE(std::regex_search(
        types.Out, std::regex("\n" + std::to_string(qelvo::BarcodeTypeCount) + R"( +QRCode +QR Code +bcQRCode +any +QRCODE\n)")));
    EXPECT_TRUE(std::regex_search(types.Out, std::regex(R"(\n14 +CodeEAN13 +EAN13 +bcCodeEAN13 +numeric-only( |\n))")));
    EXPECT_TRUE(std::regex_search(types.Out, std::regex(R"(\n4 +Code39Extended +Code39 Extended +bcCode39Extended +any +EXCODE39\n)")));
    EXPECT_TRUE(std::regex_search(types.Out, std::regex(R"(\n12 +CodeCodabar +Codebar +bcCodeCodabar +any +Codabar\n)")));
    EXPECT_TRUE(std::regex_search(types.Out, std::regex(R"(\n27 +CodeSSCC18 +SSCC-18 +bcCodeSSCC18 +numeric-only +NVE18, SSCC18\n)")));
}

TEST_F(CliTest, TypeNamesResolveAsListed)
{
    // The second value is the name `info` reports, whichever spelling selected it. The spellings
    // differ in case and in having the prefix Code, bcCode or none.
    const std::pair<const char*, const char*> cases[] = {
        {"CodeEAN13", "EAN13"},         {"EAN13", "EAN13"},
        {"bcCodeEAN13", "EAN13"},       {"ean13", "EAN13"},
        {"CODEEAN8", "EAN8"},           {"BcCodeEan8", "EAN8"},
        {"Code_2_5_interleaved", "2_5_interleaved"},
        {"2_5_INTERLEAVED", "2_5_interleaved"},
        {"codecodabar", "Codebar"},     {"Codebar", "Codebar"},
        {"upc_a", "UPC_A"},             {"CodeUPC_A", "UPC_A"},
    };
    for (const auto& [name, display] : cases) {
        const CliResult r = RunCli({"-f", "info", "-t", name, "0"});
        EXPECT_EQ(r.Status, 0) << name << ": " << r.Err;
        EXPECT_EQ(JsonField(r.Out, "type"), display) << name;
    }
    // Names with a space, given as one argument; the encoder may not be
    // there yet, but the name is known.
    for (const char* name : {"Code39 Extended", "code93 extended", "UPC Supp5", "--type=Code128A"}) {
        // The entry with "--" is a whole option in one argument and is passed as it is; the others
        // follow -t.
        const CliResult r = std::string(name).starts_with("--") ? RunCli({name, "12"}) : RunCli({"-t", name, "12"});
        EXPECT_EQ(r.Err.find("unknown type"), std::string::npos) << name << ": " << r.Err;
        EXPECT_NE(r.Status, 2) << name;
    }
}

TEST_F(CliTest, EachSettingChangesWhatItShould)
{
    struct Case {
        std::vector<std::string> Args;
        const char* Key;
        std::string Expected;
    };
    const Case cases[] = {
        {{}, "type", "EAN13"},
        {{}, "width", "190"},  // Modul 2
        {{}, "height", "50"},
        {{}, "checksum", "true"},  // twelve digits: the check digit is computed
        {{"--lenient"}, "checksum", "false"},
        {{"-c"}, "checksum", "true"},
        {{"-c"}, "lines", EanLinesWithCheck},
        {{"--checksum"}, "caption", Ean},
        {{"-m", "3"}, "width", "285"},
        {{"--modul=1"}, "width", "95"},
        {{"-H", "80"}, "height", "80"},
        {{"--height", "7"}, "height", "7"},
        {{"-t", "2_5_interleaved", "-r", "2.5"}, "ratio", "2.5"},
        // Outside 2 to 3 only with --lenient, which the engine clamps.
        {{"-t", "2_5_interleaved", "--ratio=5"}, "ratio", "<status 2>"},
        {{"-t", "2_5_interleaved", "--lenient", "--ratio=5"}, "ratio", "3"},
        {{"-t", "2_5_interleaved", "-r", "1"}, "ratio", "<status 2>"},
        {{"-t", "2_5_interleaved", "--lenient", "-r", "1"}, "ratio", "2"},
        {{"-t", "2_5_interleaved", "-r", "3"}, "width", "126"},
        {{"-t", "CodeMSI", "--lenient", "-r", "5"}, "ratio", "5"},  // MSI is not clamped
        // The N whole pixels draw: wide elements of 2, 5 and 8 pixels.
        {{"-t", "Code39", "-m", "1", "-r", "2.5"}, "ratio_drawn", "2"},
        {{"-t", "Code39", "-m", "2", "-r", "2.5"}, "ratio_drawn", "2.5"},
        {{"-t", "Code39", "-m", "3", "-r", "2.5"}, "ratio_drawn", "2.6666666666666665"},
        {{"-t", "CodeCodabar", "-r", "3"}, "ratio_drawn", "3"},
        {{"-mr"}, "width", "<status 2>"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"-f", "info"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        args.push_back(std::string(c.Args.empty() || c.Args[0] != "-t" ? Ean : "123456"));
        const CliResult r = RunCli(args);
        const std::string got = r.Status == 0 ? JsonField(r.Out, c.Key) : "<status " + std::to_string(r.Status) + ">";
        EXPECT_EQ(got, c.Expected) << ::testing::PrintToString(c.Args) << " " << r.Err;
    }
    // Twelve digits get their check digit, as with -c; --lenient pads them
    // to thirteen as the engine does.
    EXPECT_EQ(RunCli({Ean}).Out, std::string(EanLinesWithCheck) + "\n");
    EXPECT_NE(RunCli({"--lenient", Ean}).Out, std::string(EanLinesWithCheck) + "\n");
    EXPECT_EQ(RunCli({"-c", Ean}).Out, std::string(EanLinesWithCheck) + "\n");
    // `lines` is the default format and prints just the line codes.
    EXPECT_EQ(RunCli({"-f", "lines", "-c", Ean}).Out, std::string(EanLinesWithCheck) + "\n");
    // --check-method none adds nothing, so twelve digits are too few.
    const CliResult none = RunCli({"-c", "--check-method", "none", Ean});
    EXPECT_EQ(none.Status, 1);
    EXPECT_NE(none.Err.find("-c with --check-method none adds no check digit"), std::string::npos) << none.Err;
    // A text that starts with '-' after "--".
    EXPECT_EQ(RunCli({"-t", "CodeCodabar", "--", "-12-"}).Status, 0);
}

TEST_F(CliTest, EveryExitStatusWithItsMessage)
{
    struct Case {
        std::vector<std::string> Args;
        int Status;
        std::string Message;
        std::string Stdin = {};  // a file for standard input
    };
    const std::string missing = At("no/such/folder/x.svg");
    const Case cases[] = {
        {{Ean}, 0, ""},
        // An angle too large to turn by quarters is drawn slanted.
        {{"--layout", "classic", "-a", "1e300", "-o", At("huge.png"), Ean}, 0, ""},
        {{"--layout", "classic", "-a", "-1e300", "-o", At("huge.png"), Ean}, 0, ""},
        {{"--layout", "classic", "-a", "1e300", "-o", At("huge.svg"), Ean}, 0, ""},
        {{"12a"}, 1, "qelvo-barcode-cli: Barcode must be numeric\n"},
        {{"-f", "png", "-o", "-", "4 5"}, 1, "Barcode must be numeric"},
        {{"-t", "nope", "1"}, 2, "unknown type 'nope' (see --types)"},
        {{"-m", "0", "1"}, 2, "-m must be a whole number from 1 to 49, not '0'"},
        {{"--modul", "50", "1"}, 2, "--modul must be a whole number from 1 to 49, not '50'"},
        {{"-m", "2.5", "1"}, 2, "not '2.5'"},
        {{"-r", "nan", "1"}, 2, "-r must be a number above 0 and at most 100, not 'nan'"},
        {{"--ratio", "0", "1"}, 2, "--ratio must be a number above 0"},
        {{"-r", "-1", "1"}, 2, "not '-1'"},
        {{"-a", "inf", "1"}, 2, "-a must be a finite number of degrees, not 'inf'"},
        {{"-a", "NaN", "1"}, 2, "not 'NaN'"},
        {{"-H", "0", "1"}, 2, "-H must be"},
        {{"--quiet-zone", "-1", "1"}, 2, "--quiet-zone"},
        {{"--scale", "1.5", "1"}, 2, "--scale"},
        {{"--xdim", "0", "1"}, 2, "--xdim"},
        {{"--dpi", "x", "1"}, 2, "--dpi"},
        {{"--show", "all", "1"}, 2, "--show must be one of none|code|type|both, not 'all'"},
        {{"--check-method", "mod11", "1"}, 2, "none|mod10"},
        {{"-f", "gif", "1"}, 2, "lines|info|svg|png|pdf"},
        {{"--bogus", "1"}, 2, "unknown option '--bogus'"},
        // Zint's spellings: told ours.
        {{"-b", "20", "1"}, 2, "unknown option '-b' (the type is -t NAME here"},
        {{"--notext", "1"}, 2, "unknown option '--notext' (no text is --show none here)"},
        {{"--dump", "1"}, 2, "(the line codes are -f lines here"},
        {{"--whitesp=4", "1"}, 2, "(the quiet zone is --quiet-zone MODULES here)"},
        {{"-c=1", "1"}, 2, "option '-c' takes no value"},
        {{"--checksum=yes", "1"}, 2, "option '--checksum' takes no value"},
        {{"1", "-m"}, 2, "option '-m' needs a value"},
        {{}, 2, "missing TEXT"},
        {{"1", "2"}, 2, "expected one TEXT, got 2"},
        {{"--esc", "1\\q"}, 2, "unknown escape '\\q'"},
        {{"--batch", At("absent.txt")}, 2, "cannot read the batch file"},
        {{"--batch", Dir.string()}, 2, "cannot read the batch file '" + Dir.string() + "': Is a directory"},
        {{"--batch", "-"}, 2, "cannot read the batch from standard input: Is a directory", Dir.string()},
        {{"--batch", "-", "1"}, 2, "--batch takes its texts from the file"},
        {{"-o", missing, Ean}, 3, "cannot write '" + missing + "': No such file or directory"},
    };
    for (const Case& c : cases) {
        CliRun run(c.Args);
        if (!c.Stdin.empty())
            run.WithStdin(c.Stdin);
        const CliResult r = RunCli(run);
        EXPECT_EQ(r.Status, c.Status) << ::testing::PrintToString(c.Args) << " " << r.Err;
        if (c.Message.empty()) {
            EXPECT_EQ(r.Err, "") << ::testing::PrintToString(c.Args);
        } else {
            EXPECT_NE(r.Err.find(c.Message), std::string::npos) << ::testing::PrintToString(c.Args) << " " << r.Err;
        }
        if (c.Status == 2) {
            EXPECT_NE(r.Err.find("Try 'qelvo-barcode-cli --help'"), std::string::npos);
        }
        if (c.Status != 0) {
            EXPECT_EQ(r.Out, "") << ::testing::PrintToString(c.Args);
        }
    }
}

TEST_F(CliTest, EscapesGiveAnyByte)
{
    // Codabar shows its text unchanged, so the caption holds the very bytes;
    // --lenient lets it draw what it cannot carry.
    const std::pair<const char*, const char*> cases[] = {
        {"a\\tb", "610962"},     {"\\\\", "5c"},         {"\\n\\r", "0a0d"},
        {"x\\0y", "780079"},     {"\\x41\\xfF", "41ff"}, {"\\x00\\x7f", "007f"},
        {"plain", "706c61696e"},
    };
    // The comparison is made in hex because a caption may hold a zero byte or control characters:
    // "x\0y" must come out as the three bytes 78 00 79.
    for (const auto& [text, hex] : cases) {
        const CliResult r = RunCli({"--lenient", "--esc", "-f", "info", "-t", "CodeCodabar", text});
        EXPECT_EQ(r.Status, 0) << text << " " << r.Err;
        EXPECT_EQ(JsonField(r.Out, "caption_hex"), hex) << text;
    }
    // Without --esc a backslash is a byte like any other.
    EXPECT_EQ(JsonField(RunCli({"--lenient", "-f", "info", "-t", "CodeCodabar", "a\\tb"}).Out, "caption_hex"),
              "615c7462");
    // The caption is UTF-8 as drawn: controls escaped, a stray byte U+FFFD.
    const CliResult r = RunCli({"--lenient", "--esc", "-f", "info", "-t", "CodeCodabar", "\\t\"\\xff\xc3\xa9"});
    EXPECT_EQ(JsonField(r.Out, "caption"), "\\u0009\\\"\xEF\xBF\xBD\xc3\xa9");
    // These are one hex digit where two are needed, a character that is no hex digit, a backslash
    // with nothing after it, and an escape letter that is not known.
    for (const char* bad : {"\\x4", "\\xg0", "ab\\", "\\u0041"}) {
        const CliResult b = RunCli({"--esc", "-t", "CodeCodabar", bad});
        EXPECT_EQ(b.Status, 2) << bad;
        EXPECT_NE(b.Err.find("TEXT: "), std::string::npos) << b.Err;
    }
    // Numeric symbologies trim what the escapes put around the digits.
    EXPECT_EQ(RunCli({"--esc", "-c", "\\t400638133393\\n"}).Out, std::string(EanLinesWithCheck) + "\n");
}

// Every format draws with its own canvas and glyph outlines built in: no
// run loads Qt or any module from beside the program, whatever it draws.
TEST_F(CliTest, NoFormatCaptionAngleOrPdfEverLoadsQt)
{
    // The middle line is refused, so the batches below also go through the path that reports a
    // failed line.
    WriteFile(At("codes.txt"), "400638133393\n12a\n1234567\n");
    std::vector<std::vector<std::string>> runs = {{"--types"}, {"--help"}};
    for (const char* format : {"lines", "info", "svg", "png", "pdf"})
        for (const char* show : {"none", "code", "type", "both"})
            for (const char* angle : {"0", "90", "30", "1e300"})
                runs.push_back({"--layout", "classic", "-f", format, "--show", show, "-a", angle, "-o", At(std::string("x.") + format), Ean});
    runs.push_back({"--layout", "classic", "--verify", "--show", "both", "-a", "30", "-o", At("v.png"), Ean});
    runs.push_back({"--layout", "classic", "--strict", "-f", "pdf", "-o", At("v.pdf"), "-c", Ean});
    runs.push_back({"--layout", "classic", "--batch", At("codes.txt"), "--show", "both", "-o", At("all.pdf")});
    runs.push_back({"--layout", "classic", "--batch", At("codes.txt"), "--show", "both", "-a", "45", "-o", At("%n.png")});
    for (const auto& args : runs) {
        // With LD_DEBUG=libs the glibc loader reports its library searches on standard error, so a
        // library it looked for would leave its name in r.Err even if the run printed nothing
        // itself.
        const CliResult r = RunCli(CliRun(args).WithEnv("LD_DEBUG=libs"));
        // Other failures are allowed, since the batches contain a bad line and end with a status
        // above 0. Only a run that did not exit normally is refused.
        EXPECT_NE(r.Status, -1) << ::testing::PrintToString(args);
        EXPECT_EQ(r.Err.find("libQt6"), std::string::npos) << ::testing::PrintToString(args);
        EXPECT_EQ(r.Err.find("libfreetype"), std::string::npos) << ::testing::PrintToString(args);
        EXPECT_EQ(r.Err.find("libfontconfig"), std::string::npos) << ::testing::PrintToString(args);
        // No module beside the program.
        const std::regex beside(std::filesystem::path(QELVO_CLI_PATH).parent_path().string() + "/[^ \n]*\\.so");
        // The pattern allows no blank or line end between the program's folder and ".so", so the
        // folder and a library named elsewhere in the output do not match together.
        EXPECT_FALSE(std::regex_search(r.Err, beside)) << ::testing::PrintToString(args);
    }
}

// --- batches ---

TEST_F(CliTest, BatchNamesAreSafeWhateverTheLines)
{
    // Far longer than the 64 characters a name may take from its line, so the cut is exercised.
    const std::string longLine(300, '9');
    WriteFile(At("codes.txt"), "../x\n/etc/passwd\n\n" + longLine + "\n.hidden\na b/c\\d\n\xc3\xa9t\xc3\xa9\n12-3\n");
    std::filesystem::create_directory(Dir / "out");
    const CliResult r = RunCli({"--lenient", "-t", "CodeCodabar", "--batch", At("codes.txt"), "-o", At("out/%s.txt")});
    EXPECT_EQ(r.Status, 0) << r.Err;
    // Listed in byte order, not in the order of the lines. A leading dot, slashes, backslashes and
    // blanks each become "_", so "../x" turns into "_._x"; an inner dot stays. The two bytes of an
    // accented letter become two underscores, and the empty line is named "_".
    const std::vector<std::string> expected{
        "12-3.txt", std::string(64, '9') + ".txt", "_._x.txt", "_.txt", "__t__.txt", "_etc_passwd.txt",
        "_hidden.txt", "a_b_c_d.txt",
    };
    EXPECT_EQ(Names(Dir / "out"), expected);
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"codes.txt", "out"}));
    // This is where the first line would land if its "../x" were used unchanged below out/.
    EXPECT_FALSE(std::filesystem::exists(Dir / "x.txt"));
    // Each file holds its own line's symbol.
    EXPECT_EQ(ReadFile(At("out/_etc_passwd.txt")), RunCli({"--lenient", "-t", "CodeCodabar", "/etc/passwd"}).Out);
}

TEST_F(CliTest, BatchNumbersLinesAndGoesOnPastBadOnes)
{
    WriteFile(At("codes.txt"), "400638133393\n12a\n\r\n400638133394\r\n4 5");
    const CliResult r = RunCli({"-c", "--batch", At("codes.txt"), "-o", At("%05n.txt")});
    EXPECT_EQ(r.Status, 1);
    // An empty line would be a symbol of zeros alone.
    EXPECT_EQ(r.Err, "qelvo-barcode-cli: line 2: Barcode must be numeric\n"
                     "qelvo-barcode-cli: line 3: EAN13 '': 12 zeros are put in front; the symbol carries no data; "
                     "nothing written (--lenient writes it as the engine draws it)\n"
                     "qelvo-barcode-cli: line 5: Barcode must be numeric\n");
    // The number is that of the line in the batch file, not a count of files written, so the
    // failures at 2 and 3 leave a gap.
    EXPECT_EQ(Names(Dir), (std::vector<std::string>{"00001.txt", "00004.txt", "codes.txt"}));
    EXPECT_EQ(ReadFile(At("00001.txt")), std::string(EanLinesWithCheck) + "\n");
    // %n unpadded and %% for a percent sign.
    const CliResult plain = RunCli({"-c", "--batch", At("codes.txt"), "-o", At("n%n-100%%.txt")});
    EXPECT_EQ(plain.Status, 1);
    EXPECT_TRUE(std::filesystem::exists(Dir / "n4-100%.txt"));
    // An unknown field letter is a mistake in the command line, hence 2, although the batch also
    // has bad lines that would give 1.
    EXPECT_EQ(RunCli({"--batch", At("codes.txt"), "-o", At("%q.txt")}).Status, 2);
}

TEST_F(CliTest, BatchOutputDoesNotDependOnScheduling)
{
    std::string codes;
    // The texts are all different, and an "x" spoils those where i is 7, 57, 107, 157, 207 and
    // 257: six failures and 294 files.
    for (int i = 0; i < 300; ++i)
        codes += std::to_string(100000000000LL + i * 7919LL) + (i % 50 == 7 ? "x\n" : "\n");
    WriteFile(At("codes.txt"), codes);
    std::filesystem::create_directory(Dir / "one");
    std::filesystem::create_directory(Dir / "many");
    const CliResult one = RunCli({"-c", "--batch", At("codes.txt"), "-j", "1", "-o", At("one/%04n-%s.svg")});
    const CliResult many = RunCli({"-c", "--batch", At("codes.txt"), "-j", "8", "-o", At("many/%04n-%s.svg")});
    EXPECT_EQ(one.Status, 1);
    EXPECT_EQ(many.Status, 1);
    // With eight threads failures can occur in any order, so equal messages mean they are put in
    // line order before printing.
    EXPECT_EQ(one.Err, many.Err);  // failures listed in line order
    EXPECT_EQ(std::count(one.Err.begin(), one.Err.end(), '\n'), 6);
    const auto names = Names(Dir / "one");
    // This has to stop the test on a mismatch, because front() below must not be called on an
    // empty list.
    ASSERT_EQ(names.size(), 294u);
    EXPECT_EQ(names.front(), "0001-100000000000.svg");
    EXPECT_EQ(Names(Dir / "many"), names);
    // The names already agree, so only contents are left to compare; the first difference ends the
    // test instead of repeating itself for hundreds of files.
    for (const auto& name : names)
        ASSERT_EQ(ReadFile((Dir / "one" / name).string()), ReadFile((Dir / "many" / name).string())) << name;

    // Gathered into one stream, the records keep the lines' order, a
    // failed line's record in its place.
    const CliResult gathered = RunCli(CliRun({"-c", "-f", "info", "--batch", "-", "-j", "8"}).WithInput(codes));
    std::istringstream records(gathered.Out);
    std::string record;
    std::size_t n = 0;
    // The loop counts lines from 0 but the records count from 1, so the first failed record, at 7,
    // must say "line":8.
    for (std::size_t line = 0; std::getline(records, record); ++line, ++n) {
        if (line % 50 == 7)
            EXPECT_EQ(record, "{\"line\":" + std::to_string(line + 1) + ",\"error\":\"Barcode must be numeric\"}");
        else
            EXPECT_EQ(JsonField(record, "caption"), std::to_string(100000000000LL + line * 7919LL));
    }
    // The loop checks only the records it gets; this count catches missing or surplus ones.
    EXPECT_EQ(n, 300u);
}

TEST_F(CliTest, BatchNameClaimedTwiceKeepsTheFirst)
{
    WriteFile(At("codes.txt"), "111\n222\n111\n");
    const CliResult r = RunCli({"-c", "--batch", At("codes.txt"), "-o", At("%s.txt"), "-j", "8"});
    // The first and third lines both ask for 111.txt. The claim must go by line order and not by
    // which of the eight threads finishes first, and the refused line counts as an output failure,
    // status 3.
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Err, "qelvo-barcode-cli: line 3: the output name '" + At("111.txt") +
                         "' is already taken by line 1\n");
    EXPECT_EQ(ReadFile(At("111.txt")), RunCli({"-c", "111"}).Out);
}

TEST_F(CliTest, BatchOfPicturesNeedsAFieldButPdfGathersPages)
{
    // Three good lines and one bad one, so the page count below shows whether the bad line keeps
    // its place.
    WriteFile(At("codes.txt"), "400638133393\n12a\n1234567890128\n5901234123457\n");
    EXPECT_EQ(RunCli({"--batch", At("codes.txt"), "-o", At("all.svg")}).Status, 2);
    const CliResult png = RunCli({"--batch", At("codes.txt"), "-f", "png"});
    EXPECT_EQ(png.Status, 2);
    EXPECT_NE(png.Err.find("a batch of png files needs %n or %s"), std::string::npos);

    const CliResult pdf = RunCli({"--batch", At("codes.txt"), "-o", At("all.pdf")});
    EXPECT_EQ(pdf.Status, 1);
    EXPECT_EQ(pdf.Err, "qelvo-barcode-cli: line 2: Barcode must be numeric\n");
    const std::string bytes = ReadFile(At("all.pdf"));
    ASSERT_TRUE(bytes.starts_with("%PDF-"));
    // The [^s] keeps the page tree's own /Type /Pages entry from being counted as a page.
    const std::regex page(R"(/Type\s*/Page[^s])");
    // The failed line's page is there, blank.
    EXPECT_EQ(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page), std::sregex_iterator()), 4);
    // No progress bar when standard error is not a terminal.
    const CliResult quiet = RunCli({"--batch", At("codes.txt"), "-o", At("%n.png")});
    EXPECT_EQ(quiet.Err, "qelvo-barcode-cli: line 2: Barcode must be numeric\n");
}

// --- writing whole or not at all ---

class CliWriteTest : public CliTest {
protected:
    // No output name and no temporary file left behind.
    void ExpectOnly(const std::vector<std::string>& names) { EXPECT_EQ(Names(Dir), names); }
};

TEST_F(CliWriteTest, FailuresLeaveNothingBehind)
{
    // A regular file used as a folder gives "Not a directory", and the folder below used as a file
    // gives "Is a directory": two different ways for an output to be impossible.
    WriteFile(At("plain"), "x");
    std::filesystem::create_directory(Dir / "folder");
    for (const std::string format : {"svg", "png", "pdf", "lines"}) {
        const CliResult under = RunCli({"-f", format, "-o", At("plain/x." + format), Ean});
        EXPECT_EQ(under.Status, 3) << format;
        EXPECT_NE(under.Err.find("Not a directory"), std::string::npos) << under.Err;
        const CliResult onFolder = RunCli({"-f", format, "-o", At("folder"), Ean});
        EXPECT_EQ(onFolder.Status, 3) << format;
        EXPECT_NE(onFolder.Err.find("Is a directory"), std::string::npos) << onFolder.Err;
    }
    EXPECT_EQ(ReadFile(At("plain")), "x");
    EXPECT_TRUE(Names(Dir / "folder").empty());
    // The exact list also catches a temporary file left under another name.
    ExpectOnly({"folder", "plain"});
    // A batch says so once, before any line.
    WriteFile(At("codes.txt"), "1\n2\n");
    const CliResult batch = RunCli({"-c", "--batch", At("codes.txt"), "-o", At("plain/%n.svg")});
    EXPECT_EQ(batch.Status, 3);
    EXPECT_EQ(batch.Err, "qelvo-barcode-cli: cannot write into '" + At("plain/") + "': Not a directory\n");
}

TEST_F(CliWriteTest, FullStandardOutputIsAWriteFailure)
{
    for (const char* format : {"lines", "info", "svg", "png", "pdf"}) {
        // /dev/full opens normally and fails each write with ENOSPC, so the runner can attach it
        // as standard output and the exporter itself has to notice that its bytes were not taken.
        const CliResult r = RunCli(CliRun({"-f", format, Ean}).WithStdout("/dev/full"));
        EXPECT_EQ(r.Status, 3) << format;
        EXPECT_NE(r.Err.find("cannot write to standard output: No space left on device"), std::string::npos) << r.Err;
    }
    // The same device given by name goes through the -o path, and the message names the file
    // instead of standard output.
    const CliResult device = RunCli({"-f", "svg", "-o", "/dev/full", Ean});
    EXPECT_EQ(device.Status, 3);
    EXPECT_NE(device.Err.find("cannot write '/dev/full': No space left on device"), std::string::npos);
}

TEST_F(CliWriteTest, DevicesAreWrittenNotReplaced)
{
    const CliResult r = RunCli({"-f", "png", "-o", "/dev/null", Ean});
    EXPECT_EQ(r.Status, 0) << r.Err;
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    // An output renamed over the device would have left a regular file here.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    // A pipe as the target is written through, not renamed over. Its
    // reader is there before the exporter starts (one held write end keeps
    // the reader from seeing the end early).
    ASSERT_EQ(::mkfifo(At("pipe").c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer; O_NONBLOCK makes it return at once,
    // so one thread can open both ends.
    const int readEnd = ::open(At("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    // This does not wait because the read end is already open, which is why the two opens must
    // keep this order.
    const int heldEnd = ::open(At("pipe").c_str(), O_WRONLY);
    ASSERT_GE(heldEnd, 0);
    // Clears O_NONBLOCK again, so the reader waits for data instead of stopping at once with
    // EAGAIN.
    ASSERT_EQ(::fcntl(readEnd, F_SETFL, 0), 0);
    std::string read;
    // Reading while the exporter runs keeps the pipe from filling up and blocking its writes. The
    // loop ends when read returns 0, which happens only after the last write end is closed.
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(readEnd, buffer, sizeof buffer)) > 0;)
            read.append(buffer, std::size_t(n));
    });
    const CliResult viaPipe = RunCli({"-o", At("pipe"), "-c", Ean});
    ::close(heldEnd);
    // The held end must be closed before this, or the reader would wait for more data and the join
    // would never return. After the join `read` belongs to this thread alone.
    reader.join();
    ::close(readEnd);
    EXPECT_EQ(viaPipe.Status, 0);
    EXPECT_EQ(read, std::string(EanLinesWithCheck) + "\n");
    ASSERT_EQ(::stat(At("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(CliWriteTest, ExistingFileReplacedWholeOrKept)
{
    WriteFile(At("t.svg"), "old");
    ::chmod(At("t.svg").c_str(), 0640);
    // The text is refused, so the old content must survive the failed run untouched.
    EXPECT_EQ(RunCli({"-o", At("t.svg"), "12a"}).Status, 1);
    EXPECT_EQ(ReadFile(At("t.svg")), "old");
    EXPECT_EQ(RunCli({"-o", At("t.svg"), Ean}).Status, 0);
    EXPECT_TRUE(ReadFile(At("t.svg")).starts_with("<?xml"));
    struct stat st {};
    ASSERT_EQ(::stat(At("t.svg").c_str(), &st), 0);
    // The mask drops the file type bits from st_mode. 0640 differs from the 0644 a new file gets
    // under the common umask 022, so a replacement with a fresh mode would show.
    EXPECT_EQ(st.st_mode & 07777, 0640u);  // the file's mode is kept
    ExpectOnly({"t.svg"});
}

// A file system with no room, where mounting one is allowed.
TEST_F(CliWriteTest, FullFileSystemLeavesNothingBehind)
{
    const std::string mnt = At("small");
    std::filesystem::create_directory(mnt);
    // Mounting usually needs privileges; without them the test is skipped, not failed.
    if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // The destructor unmounts however the test body is left, so the mount does not outlive it and
    // keep the folder busy.
    struct Unmount {
        std::string Path;
        ~Unmount() { ::umount(Path.c_str()); }
    } unmount{mnt};
    // Written before the filler, while there is still room, so that one target exists already and
    // can be checked for survival.
    WriteFile(mnt + "/old.svg", "old");
    {
        // The inner scope closes the filler before the exporter runs.
        std::ofstream filler(mnt + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        // 64 blocks of 4096 bytes are 256 KiB, four times the file system's size. The flush makes
        // each block reach it, so the stream turns false when the room is gone and the loop ends
        // early.
        for (int i = 0; i < 64 && filler; ++i)
            filler << block << std::flush;
    }
    const std::vector<std::string> before = Names(mnt);
    for (const char* target : {"old.svg", "new.svg", "new.png", "new.pdf"}) {
        const CliResult r = RunCli({"-o", mnt + "/" + target, "--scale", "4", Ean});
        EXPECT_EQ(r.Status, 3) << target;
        EXPECT_NE(r.Err.find("No space left on device"), std::string::npos) << r.Err;
        // The same names as before mean that neither a partial output nor a temporary file
        // remains, for a target that existed and for new ones.
        EXPECT_EQ(Names(mnt), before) << target;
    }
    EXPECT_EQ(ReadFile(mnt + "/old.svg"), "old");
}

}  // namespace
}  // namespace qelvo::test
