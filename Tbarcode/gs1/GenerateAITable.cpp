// SPDX-License-Identifier: MIT
// Turns GS1's Barcode Syntax Dictionary into the engine's AI table: one row
// per AI (ranges spread out), its data components with their lengths and
// checks, the AIs it requires and excludes; and into the Digital Link
// table: the primary keys with their qualifier sequences, and the AIs that
// may stand in a URI's query. Run by the build:
//   GenerateAITable gs1-syntax-dictionary.txt GS1AITable.inc GS1DigitalLinkTable.inc
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Component {
    char Type = 'N';
    int Min = 0;
    int Max = 0;
    bool Optional = false;
    std::string Linters;  // comma-separated, as written
};

struct Entry {
    std::string AI;
    bool Predefined = false;
    std::vector<Component> Components;
    std::vector<std::string> Req;  // one per "req=" key
    std::string Ex;
    std::string Title;
    bool Attribute = false;  // flag '?': a Digital Link data attribute
    bool Key = false;        // "dlpkey": a Digital Link primary key
    std::string Qualifiers;  // its qualifier sequences, "22,10,21|235"
};

bool IsComponent(const std::string& token)
{
    std::size_t i = token[0] == '[' ? 1 : 0;
    return i < token.size() && (token[i] == 'N' || token[i] == 'X' || token[i] == 'Y' || token[i] == 'Z');
}

Component ParseComponent(const std::string& token, int line)
{
    Component c;
    std::string format = token;
    std::string linters;
    if (const auto comma = token.find(','); comma != std::string::npos) {
        format = token.substr(0, comma);
        linters = token.substr(comma + 1);
    }
    if (format.front() == '[') {
        if (format.back() != ']')
            throw std::runtime_error("line " + std::to_string(line) + ": unclosed [ in " + token);
        c.Optional = true;
        format = format.substr(1, format.size() - 2);
    }
    c.Type = format[0];
    const std::string length = format.substr(1);
    if (length.rfind("..", 0) == 0) {
        c.Min = 1;
        c.Max = std::stoi(length.substr(2));
    } else {
        c.Min = c.Max = std::stoi(length);
    }
    c.Linters = linters;
    return c;
}

std::string Quoted(const std::string& s)
{
    std::string out = "\"";
    for (const char ch : s) {
        if (ch == '"' || ch == '\\')
            out += '\\';
        if (static_cast<unsigned char>(ch) >= 0x80) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned char>(ch));
            out += buf;
            continue;
        }
        out += ch;
    }
    return out + "\"";
}

std::vector<Entry> Parse(std::istream& in)
{
    std::vector<Entry> entries;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (text.empty() || text[0] == '#')
            continue;
        std::string title;
        if (const auto hash = text.find('#'); hash != std::string::npos) {
            title = text.substr(hash + 1);
            text.resize(hash);
            title.erase(0, title.find_first_not_of(' '));
            title.erase(title.find_last_not_of(" \r") + 1);
        }
        std::istringstream tokens(text);
        std::vector<std::string> words;
        for (std::string w; tokens >> w;)
            words.push_back(w);
        if (words.empty())
            continue;
        Entry proto;
        proto.Title = title;
        std::size_t i = 1;
        if (i < words.size() && !IsComponent(words[i]) && words[i].find('=') == std::string::npos) {
            proto.Predefined = words[i].find('*') != std::string::npos;
            proto.Attribute = words[i].find('?') != std::string::npos;
            ++i;
        }
        for (; i < words.size() && IsComponent(words[i]); ++i)
            proto.Components.push_back(ParseComponent(words[i], line));
        if (proto.Components.empty())
            throw std::runtime_error("line " + std::to_string(line) + ": no data format");
        for (; i < words.size(); ++i) {
            if (words[i].rfind("req=", 0) == 0)
                proto.Req.push_back(words[i].substr(4));
            else if (words[i].rfind("ex=", 0) == 0)
                proto.Ex += (proto.Ex.empty() ? "" : ",") + words[i].substr(3);
            else if (words[i] == "dlpkey")
                proto.Key = true;
            else if (words[i].rfind("dlpkey=", 0) == 0) {
                proto.Key = true;
                proto.Qualifiers = words[i].substr(7);
            }
        }
        const std::string& ais = words[0];
        std::string low = ais, high = ais;
        if (const auto dash = ais.find('-'); dash != std::string::npos) {
            low = ais.substr(0, dash);
            high = ais.substr(dash + 1);
        }
        if (low.size() != high.size() || low.size() < 2 || low.size() > 4)
            throw std::runtime_error("line " + std::to_string(line) + ": bad AI " + ais);
        for (long ai = std::stol(low); ai <= std::stol(high); ++ai) {
            Entry e = proto;
            e.AI = std::to_string(ai);
            e.AI.insert(0, low.size() - e.AI.size(), '0');
            entries.push_back(e);
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.AI < b.AI; });
    return entries;
}

void WriteNotice(std::ostream& out)
{
    out << "// Generated by GenerateAITable from GS1's Barcode Syntax Dictionary\n"
           "// (gs1-syntax-dictionary.txt, Apache License 2.0: see Tbarcode/gs1/LICENSE).\n"
           "// Do not edit; edit the dictionary.\n\n";
}

void Write(const std::vector<Entry>& entries, std::ostream& out)
{
    WriteNotice(out);
    out << "inline constexpr TAIComponent AIComponents[] = {\n";
    for (const Entry& e : entries)
        for (const Component& c : e.Components)
            out << "    {'" << c.Type << "', " << c.Min << ", " << c.Max << ", " << (c.Optional ? "true" : "false")
                << ", " << Quoted(c.Linters) << "},  // " << e.AI << "\n";
    out << "};\n\n";
    out << "inline constexpr TAIEntry AITable[] = {\n";
    std::size_t first = 0;
    for (const Entry& e : entries) {
        std::string req;
        for (const std::string& r : e.Req)
            req += (req.empty() ? "" : " ") + r;
        out << "    {" << Quoted(e.AI) << ", " << (e.Predefined ? "true" : "false") << ", " << first << ", "
            << e.Components.size() << ", " << Quoted(req) << ", " << Quoted(e.Ex) << ", " << Quoted(e.Title)
            << "},\n";
        first += e.Components.size();
    }
    out << "};\n";
}

// Both lists in AI order, as the table is.
void WriteDigitalLink(const std::vector<Entry>& entries, std::ostream& out)
{
    WriteNotice(out);
    out << "inline constexpr TDigitalLinkKey DigitalLinkKeys[] = {\n";
    for (const Entry& e : entries)
        if (e.Key)
            out << "    {" << Quoted(e.AI) << ", " << Quoted(e.Qualifiers) << "},\n";
    out << "};\n\n";
    out << "inline constexpr std::string_view DigitalLinkAttributes[] = {\n";
    for (const Entry& e : entries)
        if (e.Attribute)
            out << "    " << Quoted(e.AI) << ",\n";
    out << "};\n";
}

// Whole or not at all: written beside `path`, then renamed over it.
void WriteFile(const std::string& path, const std::string& text)
{
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary);
        out << text;
        if (!out.flush())
            throw std::runtime_error("cannot write " + tmp);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: GenerateAITable DICTIONARY AI-TABLE DIGITAL-LINK-TABLE\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in)
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        const std::vector<Entry> entries = Parse(in);
        std::ostringstream table, links;
        Write(entries, table);
        WriteDigitalLink(entries, links);
        WriteFile(argv[2], table.str());
        WriteFile(argv[3], links.str());
    } catch (const std::exception& e) {
        std::cerr << "GenerateAITable: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
