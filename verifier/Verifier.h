// SPDX-License-Identifier: MIT
// A linear symbol graded as a verifier grades it: scan reflectance profiles
// through a round aperture over ten scan lines, each profile's parameters
// graded 4 (A) to 0 (F), the symbol's grade their mean. No toolkit, no
// decoder library: each character decoded by the symbology's rules and
// tables, the symbol's intended elements beside them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qelvo::verifier {

// Reflectance 0 (absorbs all light) to 1 per pixel, rows one after the other.
struct TReflectanceImage {
    int Width = 0;
    int Height = 0;
    double PixelsPerMm = 1;
    std::vector<float> R;

    float At(int x, int y) const { return R[std::size_t(y) * std::size_t(Width) + std::size_t(x)]; }
};

// An 8-bit grey picture read through `reflectance`, one entry per grey value.
TReflectanceImage FromGrey(const std::uint8_t* pixels, int width, int height, int stride, double pixelsPerMm,
                           const std::array<float, 256>& reflectance);

// How a symbology's reference decode tells its elements apart.
enum class TWidthKind : std::uint8_t {
    TwoWidths,  // narrow and wide, bars and spaces each against a threshold
    Modules,    // one to four modules, from the sums of neighbouring elements
};

// The symbology's characters, for the reference decode by its own rules:
// each character's element widths (bar first: "1" narrow and "2" wide, or
// modules "1" to "4") and where the characters lie among the symbol's
// elements: Before, then characters Elements long and Gap apart (Middle
// apart between the halves where Middle is not 0), then After.
struct TCharacterRules {
    std::size_t Before = 0, Elements = 0, Gap = 0, Middle = 0, After = 0;
    int Modules = 0;  // a character's, where its elements are one to four modules
    std::vector<std::pair<std::string, std::string>> Patterns;  // character, widths
};

// What the symbol is meant to be, in the picture's pixels.
struct TIntended {
    std::vector<double> Elements;  // bar first, then alternately space and bar
    TWidthKind Kind = TWidthKind::Modules;
    double ModulePixels = 1;       // the narrow element
    double QuietLeftPixels = 0;    // the least the reference decode accepts
    double QuietRightPixels = 0;
    // Without rules, decoding the elements is measuring them against these.
    std::optional<TCharacterRules> Characters;
};

// The grade of one scan reflectance profile; reflectances are 0 to 1.
struct TProfile {
    int Y = 0;
    double Rmin = 0, Rmax = 0, SC = 0, ECmin = 0, MOD = 0, ERNmax = 0, Defects = 1, Decodability = 0;
    bool Decodes = false;
    double QuietLeftPixels = 0, QuietRightPixels = 0;  // light before the first bar, after the last
    std::string Why;  // why it does not decode; empty when it does
    int RminGrade = 0, SCGrade = 0, ECminGrade = 0, MODGrade = 0, DefectsGrade = 0, DecodabilityGrade = 0,
        DecodeGrade = 0;
    int Grade() const;
};

struct TSymbolGrade {
    std::vector<TProfile> Lines;  // ten, top to bottom; none when no bars were found
    double Overall = 0;           // mean of the lines' grades
    int ApertureNumber = 6;       // thousandths of an inch
    int WavelengthNm = 660;
    double BarTop = 0, BarHeightPixels = 0;  // the rows that carry every bar
    std::string Why;              // why there is no profile at all
};

// The aperture reference number a verifier uses for X-dimension `xMm`.
int ApertureFor(double xMm);

// Grades the symbol in `image` through a round aperture of `apertureNumber`
// thousandths of an inch (a diameter under a pixel is one pixel).
TSymbolGrade Grade(const TReflectanceImage& image, const TIntended& intended, int apertureNumber);

// "3.5/06/660"
std::string GradeText(const TSymbolGrade& grade);
// A 3.5 and above, B 2.5, C 1.5, D 0.5, F below.
char GradeLetter(double grade);
char GradeLetter(int grade);

// The grades of each parameter, by its value.
int RminGradeOf(double rmin, double rmax);
int SCGradeOf(double sc);
int ECminGradeOf(double ecmin);
int MODGradeOf(double mod);
int DefectsGradeOf(double defects);
int DecodabilityGradeOf(double v);

// A label as a printer at `dpi` makes it: whole dots of ink (a dot is inked
// where the picture covers half of it), each ink edge spread by `spreadDots`
// (negative: ink that shrinks), blurred over half a dot. `reflectanceInk`
// and `reflectancePaper` are the two colours. The result has `oversample`
// pixels per dot.
TReflectanceImage SimulatePrint(const TReflectanceImage& image, double dpi, double spreadDots,
                                float reflectanceInk, float reflectancePaper, int oversample = 4);

}  // namespace qelvo::verifier
