#pragma once
// The replay's report page: per snapshot the expected, actual and diff images side by side with
// the verdict and its figures, then the run's summary. The page checks itself when it has loaded:
// it writes into #findings how many images loaded and the verdicts it shows, so a headless
// browser's DOM tells whether the page is whole.
#include <string>

#include "nlohmann/json.hpp"

namespace Player {

std::string ReplayReportHtml(const nlohmann::ordered_json& replay, const nlohmann::ordered_json& summary);
std::string HtmlEscape(const std::string& text);

}  // namespace Player
