/*
 * Builds the whole report as one string: heading and outcome, the compare limits, a table row per
 * snapshot, the summary as text, then a script. Text taken from the JSON is escaped before it
 * enters the markup. The script reads back class names the rows were given, so the two have to
 * change together.
 */
#include "ReplayReport.h"

#include <fmt/format.h>

namespace Player {

// Each character is looked at once, so the & of an inserted entity is not escaped a second time.
// Both quote marks are covered, which lets the result stand inside attribute values too.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Fields read with value() fall back to a default when absent; "compare", "snapshots" and each
// snapshot's "differing", "expected", "actual" and "diff" are indexed directly in const JSON and
// must be present.
std::string ReplayReportHtml(const nlohmann::ordered_json& replay, const nlohmann::ordered_json& summary) {
  const int mismatches = replay.value("mismatches", 0);
  std::string h;
  h += "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Replay report</title>\n"
       "<style>body{font-family:sans-serif;background:#222;color:#eee}td,th{padding:4px;vertical-align:top}"
       "img{max-width:420px;image-rendering:pixelated;border:1px solid #555}.match,.blessed{color:#6d6}"
       ".mismatch,.missing,.no_display,.not_reached{color:#f66}pre{background:#111;padding:8px}</style>\n"
       "</head><body>\n";
  h += fmt::format("<h1>Replay of {}</h1>\n", HtmlEscape(replay.value("session", "")));
  h += fmt::format(
      "<p id=\"outcome\" class=\"{}\">{}</p>\n", mismatches ? "mismatch" : "match",
      mismatches ? fmt::format("{} snapshot(s) differ", mismatches) : std::string("every snapshot matches"));
  h += fmt::format("<p>frames {} of {}; pixel tolerance {}, at most {} of pixels differing, PSNR at least {} dB</p>\n",
                   replay.value("frames_replayed", 0L), replay.value("frames", 0L),
                   replay["compare"].value("pixel_tolerance", 0), replay["compare"].value("max_differing", 0.0),
                   replay["compare"].value("min_psnr_db", 0.0));
  h += "<table>\n<tr><th>snapshot</th><th>verdict</th><th>expected</th><th>actual</th><th>diff</th></tr>\n";
  for (const auto& s : replay["snapshots"]) {
    // A null or empty path gives a dash and no image element, so the script's image count leaves
    // it out.
    auto img = [](const nlohmann::ordered_json& v) {
      const std::string src = v.is_string() ? v.get<std::string>() : "";
      return src.empty() ? std::string("<td>-</td>")
                         : fmt::format("<td><img src=\"{}\" alt=\"{}\"></td>", HtmlEscape(src), HtmlEscape(src));
    };
    const std::string verdict = s.value("verdict", "");
    std::string figures;
    // A number in "differing" needs a number in "psnr_db" beside it; 0.0123 is shown as 1.230%.
    if (s["differing"].is_number())
      figures = fmt::format("<br>{:.3f}% differ, PSNR {:.1f} dB", s["differing"].get<double>() * 100,
                            s["psnr_db"].get<double>());
    // The verdict doubles as the cell's second class, which the script reads as classList[1], so
    // it has to be one word without spaces.
    h += fmt::format("<tr class=\"shot\"><td>{} (frame {})</td><td class=\"verdict {}\">{}</td>{}{}{}</tr>\n",
                     HtmlEscape(s.value("name", "")), s.value("frame", 0L), HtmlEscape(verdict),
                     HtmlEscape(verdict) + "<br>" + HtmlEscape(s.value("why", "")) + figures, img(s["expected"]),
                     img(s["actual"]), img(s["diff"]));
  }
  h += "</table>\n<h2>Summary</h2>\n<pre id=\"summary\">" + HtmlEscape(summary.dump(2)) + "</pre>\n";
  // The text turns to "checked" only in the load event, when images have loaded or failed; a
  // failed one has naturalWidth 0 and is not counted as loaded.
  h += "<div id=\"findings\">unchecked</div>\n"
       "<script>\n"
       "window.addEventListener('load', function () {\n"
       "  var imgs = Array.prototype.slice.call(document.images);\n"
       "  var loaded = imgs.filter(function (i) { return i.complete && i.naturalWidth > 0; }).length;\n"
       "  var verdicts = Array.prototype.map.call(document.querySelectorAll('td.verdict'),\n"
       "      function (td) { return td.classList[1]; });\n"
       "  var f = document.getElementById('findings');\n"
       "  f.setAttribute('data-images', String(imgs.length));\n"
       "  f.setAttribute('data-loaded', String(loaded));\n"
       "  f.setAttribute('data-verdicts', verdicts.join(','));\n"
       "  f.textContent = 'checked';\n"
       "});\n"
       "</script>\n</body></html>\n";
  return h;
}

}  // namespace Player
