/*
 * Builds the single HTML page. pageData turns the Study and the command into one JSON object, and
 * renderPage writes the fixed markup around it, with the Methods texts and a
 * Content-Security-Policy that admits only the embedded script and style by their hashes. The
 * sections hold empty elements with ids that kPageScript fills from the JSON in the study-data
 * element. Every text from the study or the command passes through appendHtml in markup or
 * appendJsonString in data. appendStrings and appendArray build the JSON arrays, and appendPairing
 * and appendGeneRow build the per-pairing objects.
 */
#include "report/page.hpp"

#include <algorithm>

#include "core/format.hpp"
#include "report/colours.hpp"
#include "report/escape.hpp"
#include "report/methods.hpp"
#include "report/page_assets.hpp"
#include "report/sha256.hpp"

namespace report {
namespace {

constexpr std::array<const char*, 8> kPairingColumns = {
    "Experiment1", "Normalization1", "SamplePair1", "GeneSelection1",
    "Experiment2", "Normalization2", "SamplePair2", "GeneSelection2"};
constexpr std::array<const char*, 12> kGeneColumns = {
    "Directions", "Key", "Rank1", "Rank2", "SpotId1", "GenBankAcc1", "GeneIdMfr1", "GeneName1",
    "SpotId2", "GenBankAcc2", "GeneIdMfr2", "GeneName2"};

// A JSON array of strings.
template <class Texts>
void appendStrings(std::string& out, const Texts& texts) {
    // Each element must convert to std::string_view for appendJsonString; an empty range gives [].
    out += '[';
    bool first = true;
    for (const auto& text : texts) {
        if (!first) out += ',';
        first = false;
        appendJsonString(out, text);
    }
    out += ']';
}

// A JSON array of `rows`, each written by `row`.
template <class Rows, class Row>
void appendArray(std::string& out, const Rows& rows, Row row) {
    out += '[';
    bool first = true;
    for (const auto& r : rows) {
        if (!first) out += ',';
        first = false;
        // row writes its own JSON for each element; only the brackets and commas come from here.
        row(r);
    }
    out += ']';
}

// [quadrant, Rank1, Rank2, gene1], then gene2 where side 2's identifiers
// differ, then Key where it is not SpotId1 (page.js: geneRows).
void appendGeneRow(std::string& out, const GeneRow& row) {
    out += '[';
    out += core::formatInt(row.quadrant);
    for (const long long v : {static_cast<long long>(row.rank1), static_cast<long long>(row.rank2),
                              static_cast<long long>(row.gene1)}) {
        out += ',';
        out += core::formatInt(v);
    }
    // gene2 is also written whenever a key follows, so the key always sits at index 5. Quadrant 1,
    // ranks 3 and 5, and gene 7 on both sides gives [1,3,5,7]; with gene2 9 it gives [1,3,5,7,9];
    // with a key it gives [1,3,5,7,7,"k"].
    if (row.key || row.gene2 != row.gene1) {
        out += ',';
        out += core::formatInt(static_cast<long long>(row.gene2));
    }
    if (row.key) {
        out += ',';
        appendJsonString(out, *row.key);
    }
    out += ']';
}

void appendPairing(std::string& out, const PairingReport& p) {
    out += "{\"k\":";
    appendStrings(out, p.names);
    out += ",\"at\":";
    // An empty at is sent as null rather than [].
    if (p.at.empty()) {
        out += "null";
    } else {
        appendStrings(out, p.at);
    }
    out += ",\"best\":";
    appendArray(out, p.best, [&](const auto& row) { appendStrings(out, row); });
    // curve, grid, gs and gb appear only for pairings that carry detail; the others have k, at and
    // best alone.
    if (p.detail) {
        const Detail& d = *p.detail;
        out += ",\"curve\":";
        appendArray(out, d.curve, [&](const auto& row) { appendStrings(out, row); });
        out += ",\"grid\":{";
        // Each grid row gives a key (its first field) and a three-string array of the rest, so
        // each row needs four fields.
        for (std::size_t q = 0; q < d.grid.size(); ++q) {
            if (q > 0) out += ',';
            appendJsonString(out, d.grid[q][0]);
            out += ':';
            appendStrings(out, std::array<std::string_view, 3>{d.grid[q][1], d.grid[q][2], d.grid[q][3]});
        }
        out += "},\"gs\":";
        appendArray(out, d.atSize, [&](const GeneRow& row) { appendGeneRow(out, row); });
        out += ",\"gb\":";
        appendArray(out, d.atBest, [&](const GeneRow& row) { appendGeneRow(out, row); });
    }
    out += '}';
}

// The command's arguments without the options that choose the pairings with
// detail, shell-quoted: the page offers them again with another choice.
std::string commandTail(const std::vector<std::string>& command) {
    std::string tail;
    for (std::size_t k = 1; k < command.size(); ++k) {
        // An option and its value are dropped only when the value still lies before the last two
        // tokens, the tree and the selection limit: k + 3 < size means indexes k + 1 to k + 3
        // exist. The first token is left out here and sent as its own string in pageData.
        if ((command[k] == "--pairings" || command[k] == "--detail") && k + 3 < command.size()) {
            ++k;
            continue;
        }
        if (!tail.empty()) tail += ' ';
        tail += shellQuoted(command[k]);
    }
    return tail;
}

std::string shellCommand(const std::vector<std::string>& command) {
    std::string text;
    // Quotes every token, the first included, for the Command entry of Methods.
    for (const std::string& token : command) text += (text.empty() ? "" : " ") + shellQuoted(token);
    return text;
}

// The list size of the overview, as the first pairing with genes to compare has it.
std::string chosenSize(const Study& study) {
    for (const PairingReport& p : study.pairings) {
        // Index 1 of the first non-empty at. When every at is empty this gives "", and the page
        // shows "2L = " with nothing after it.
        if (!p.at.empty()) return p.at[1];
    }
    return "";
}

std::string plural(std::size_t count, std::string_view noun) {
    // A count of 1 gives "1 error"; 0 and 2 give "0 errors" and "2 errors".
    return core::formatInt(static_cast<long long>(count)) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

void appendCheck(std::string& out, const Study& study) {
    out += "<section id=\"check\" class=\"";
    // Any nonzero error count marks the section bad.
    out += study.errors ? "bad" : "good";
    out += "\">\n  <h2>The check</h2>\n  <p class=\"verdict\">concord-check: ";
    out += plural(study.errors, "error") + ", " + plural(study.warnings, "warning") + " in " +
           plural(study.files, "test result file");
    if (study.errors) {
        out += ": the tools read the tree differently from what it holds; see below before trusting the numbers";
    }
    out += ".</p>\n";
    if (!study.problems.empty()) {
        out += "  <ul class=\"problems\">\n";
        for (const auto& [severity, text] : study.problems) {
            out += "<li class=\"";
            // severity is escaped too, since it is written inside a quoted class attribute.
            appendHtml(out, severity);
            out += "\"><code>";
            appendHtml(out, text);
            out += "</code></li>\n";
        }
        out += "  </ul>\n";
    }
    out += "</section>\n";
}

void appendList(std::string& out, const std::array<std::string_view, 4>& items) {
    out += "<ul>";
    for (const std::string_view item : items) {
        out += "<li>";
        appendHtml(out, item);
        out += "</li>";
    }
    out += "</ul>\n";
}

}  // namespace

std::string pageData(const PageInput& input) {
    const Study& study = input.study;
    std::vector<std::string> labels;
    for (const PairingReport& p : study.pairings) {
        // Each label is kept once, in first-seen order, so coloursFor hands each label at most one
        // spare colour.
        std::string label = selectionLabel(p.names);
        if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(std::move(label));
    }
    std::string out = "{\"method\":{\"mode\":";
    appendJsonString(out, modeOf(input.command).name);
    out += ",\"size2L\":";
    appendJsonString(out, chosenSize(study));
    out += "},\"columns\":{\"pairing\":";
    appendStrings(out, kPairingColumns);
    out += ",\"chance\":";
    appendStrings(out, kChanceColumns);
    out += ",\"curve\":";
    appendStrings(out, kCurveColumns);
    out += ",\"best\":";
    appendStrings(out, kBestColumns);
    out += ",\"genes\":";
    appendStrings(out, kGeneColumns);
    out += "},\"colours\":{";
    bool first = true;
    // The labels are ordered by measure before colouring, so the colours object lists the measures
    // first.
    for (const auto& [label, colour] : coloursFor(inMeasureOrder(labels))) {
        if (!first) out += ',';
        first = false;
        appendJsonString(out, label);
        out += ':';
        appendJsonString(out, colour);
    }
    out += "},\"palette\":";
    appendStrings(out, kMapPalette);
    out += ",\"problems\":";
    appendArray(out, study.problems, [&](const auto& problem) { appendStrings(out, problem); });
    out += ",\"chosen\":";
    appendStrings(out, study.chosen);
    out += ",\"command\":";
    // Two strings: the quoted program and commandTail's arguments, so the page can rebuild the
    // command with another choice of pairings.
    appendStrings(out, std::array<std::string, 2>{shellQuoted(input.command.front()), commandTail(input.command)});
    out += ",\"pairings\":";
    appendArray(out, study.pairings, [&](const PairingReport& p) { appendPairing(out, p); });
    out += ",\"genes\":";
    appendArray(out, study.genes, [&](const auto& ids) { appendStrings(out, ids); });
    out += '}';
    return out;
}

std::string renderPage(const PageInput& input) {
    const Study& study = input.study;
    const Mode mode = modeOf(input.command);
    const std::string size2L = chosenSize(study);
    // Without --title the mode's name is used: -compare_sites gives "Concordance study: sites",
    // and an unknown mode gives "Concordance study: report".
    const std::string title = !input.title.empty() ? input.title
                              : "Concordance study: " + std::string(mode.name.empty() ? "report" : mode.name);
    const std::string data = pageData(input);
    std::string out;
    // Leaves room for the data, script and style plus a margin for the fixed markup; the string
    // still grows if that is short.
    out.reserve(data.size() + kPageScript.size() + kPageStyle.size() + 16384);
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    // Nothing is fetched: no source but the page's own script and styles, by their hashes.
    out += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src '";
    // The hashes must be of exactly the bytes written between <script> and </script> and between
    // <style> and </style> below; writing anything else inside either element makes the browser
    // refuse it.
    out += cspHash(kPageScript);
    out += "'; style-src '";
    out += cspHash(kPageStyle);
    out += "'; img-src data:; connect-src 'none'; form-action 'none'; base-uri 'none'\">\n"
           "<meta name=\"generator\" content=\"concord-report ";
    // version and date come from the caller and are escaped like any other text.
    appendHtml(out, input.version);
    out += "\">\n<title>";
    appendHtml(out, title);
    out += "</title>\n<style>";
    out += kPageStyle;
    out += "</style>\n</head>\n<body>\n<header>\n  <h1>";
    appendHtml(out, title);
    out += "</h1>\n  <p class=\"sub\">";
    out += plural(study.pairings.size(), "pairing");
    if (!mode.compares.empty()) {
        out += " comparing ";
        appendHtml(out, mode.compares);
    }
    out += " \u00b7 2L = ";
    appendHtml(out, size2L);
    out += " \u00b7 ";
    appendHtml(out, input.date);
    out += "</p>\n  <nav><a href=\"#answer\">Answer</a> <a href=\"#check\">Check</a> <a href=\"#pairing\">Pairing</a> "
           "<a href=\"#methods\">Methods</a> <a href=\"#downloads\">Downloads</a></nav>\n</header>\n<main>\n";
    // An error in the tree comes before the answer.
    if (study.errors) appendCheck(out, study);
    out += R"(<section id="answer">
  <h2>The answer</h2>
  <p class="lead" id="answer-lead"></p>
  <p class="note" id="detail-note" hidden></p>
  <div id="matrix" hidden>
    <div class="controls">
      <label>Comparison <select id="matrix-comparison"></select></label>
      <label>Measure <select id="matrix-measure"></select></label>
      <label>Colour <select id="matrix-colour"><option value="POG">POG</option><option value="Fold">fold over chance</option></select></label>
    </div>
    <div class="figure" id="matrix-figure"></div>
    <p class="caption" id="matrix-key"></p>
  </div>
  <div id="overview"></div>
</section>
)";
    // Without errors the check follows the answer; exactly one of these two calls writes it.
    if (!study.errors) appendCheck(out, study);
    out += R"(<section id="pairing">
  <h2>Per pairing</h2>
  <div class="controls"><label>Pairing with detail <select id="pairing-choice"></select></label></div>
  <p class="lead" id="pairing-lead"></p>
  <p class="note" id="pairing-missing" hidden></p>
  <div class="figures">
    <figure><div class="figure" id="curve-figure"></div><figcaption>Agreement curve: POG (solid) and PAG (dashed) against 2L, with the POG expected by chance (dotted) and its 95% band (shaded); the ring marks 2L = )";
    appendHtml(out, size2L);
    out += R"(.</figcaption></figure>
    <figure><div class="figure" id="map-figure"></div><figcaption>Rank-rank map: SignedLog10P of the overlap of side 1's top I (x) and side 2's top J (y), red enriched, blue depleted; rings mark each quadrant's best cell.</figcaption></figure>
  </div>
  <h3>Best cells</h3>
  <div id="best-table"></div>
  <h3>Genes at 2L = )";
    appendHtml(out, size2L);
    out += R"(</h3>
  <div id="genes-size"></div>
  <h3>Genes of the best cells</h3>
  <div id="genes-best"></div>
</section>
<section id="methods">
  <h2>Methods</h2>
  <dl>
    <dt>Command</dt><dd><code>)";
    appendHtml(out, shellCommand(input.command));
    out += "</code></dd>\n    <dt>Version</dt><dd>concordance ";
    appendHtml(out, input.version);
    out += "</dd>\n    <dt>Date</dt><dd>";
    appendHtml(out, input.date);
    out += "</dd>\n    <dt>Mode</dt><dd>";
    appendHtml(out, mode.option);
    if (!mode.compares.empty()) {
        out += ": ";
        appendHtml(out, mode.compares);
    }
    out += "</dd>\n    <dt>List sizes</dt><dd>2L = ";
    appendHtml(out, size2L);
    out += " (n = 2L / 2 genes per direction on each side) for the overview and the genes; the curves at 2L from 2 "
           "to each pairing's last</dd>\n  </dl>\n";
    // The note is shown only for -compare_normmethods and -compare_sigmeasures, the modes marked
    // dependent.
    if (mode.dependent) {
        out += "<p class=\"note\">";
        appendHtml(out, kDependentNote);
        out += "</p>";
    }
    out += "  <h3>Statistics</h3>\n  ";
    appendList(out, kStatistics);
    out += "  <h3>What the null model does not cover</h3>\n  ";
    appendList(out, kCaveats);
    out += R"(</section>
<section id="downloads">
  <h2>Downloads</h2>
  <p>Every table behind this page, tab-separated:</p>
  <div id="download-list"></div>
</section>
</main>
<script type="application/json" id="study-data">)";
    out += data;
    out += "</script>\n<script>";
    // Written byte for byte as hashed above.
    out += kPageScript;
    out += "</script>\n</body>\n</html>";
    return out;
}

}  // namespace report
