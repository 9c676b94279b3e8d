// The health report's label tables, made from their list (report_labels.hpp), and its style sheet.
#include "velarin/ui/report/health_report.hpp"

namespace velarin::ui {

#define VELARIN_ENGLISH_REPORT_LABEL(name, english, french) english,
#define VELARIN_FRENCH_REPORT_LABEL(name, english, french) french,
const ReportLabelTable REPORT_LABELS = {
    .english = {{VELARIN_REPORT_LABELS(VELARIN_ENGLISH_REPORT_LABEL)}},
    .french = {{VELARIN_REPORT_LABELS(VELARIN_FRENCH_REPORT_LABEL)}},
};
#undef VELARIN_FRENCH_REPORT_LABEL
#undef VELARIN_ENGLISH_REPORT_LABEL

const ReportLabels& report_labels(bool english) { return english ? REPORT_LABELS.english : REPORT_LABELS.french; }

const std::string_view REPORT_STYLESHEET = R"css(
:root { color-scheme: light; }
* { box-sizing: border-box; }
body {
  margin: 0;
  background: #f5f1ef;
  color: #221d1c;
  font-family: "Segoe UI", system-ui, -apple-system, sans-serif;
  font-size: 15px;
  line-height: 1.5;
}
main { max-width: 880px; margin: 0 auto; padding: 44px 32px 56px; }
header { border-bottom: 3px solid #ef7d63; padding-bottom: 20px; margin-bottom: 28px; }
.eyebrow { margin: 0 0 6px; font-size: 11px; letter-spacing: .14em; font-weight: 600; color: #a3553f; }
h1 { margin: 0; font-size: 34px; line-height: 1.15; letter-spacing: -.02em; }
.lede { margin: 8px 0 0; color: #6d615e; }
.summary-title { margin: 0 0 10px; font-size: 11px; letter-spacing: .12em; text-transform: uppercase; color: #6d615e; }
.facts { display: grid; grid-template-columns: repeat(4, 1fr); gap: 10px; margin-bottom: 30px; }
.fact { background: #fff; border: 1px solid #e7dedb; border-radius: 12px; padding: 12px 14px; }
.fact span { display: block; font-size: 11px; color: #6d615e; margin-bottom: 4px; }
.fact strong { font-size: 19px; font-weight: 600; letter-spacing: -.01em; }
.card { background: #fff; border: 1px solid #e7dedb; border-radius: 14px; padding: 20px 22px; margin: 0 0 14px; break-inside: avoid; }
h2 { margin: 0 0 12px; font-size: 12px; letter-spacing: .12em; text-transform: uppercase; color: #8a4a38; }
h3 { margin: 16px 0 6px; font-size: 15px; }
h4 { margin: 12px 0 4px; font-size: 14px; color: #4a413f; }
table { width: 100%; border-collapse: collapse; }
th, td { text-align: left; vertical-align: top; padding: 7px 0; border-bottom: 1px solid #f0e9e7; }
th { width: 38%; font-weight: 500; color: #6d615e; }
tr:last-child th, tr:last-child td { border-bottom: 0; }
strong { font-weight: 600; }
.na { color: #a3553f; font-weight: 600; }
.reason { color: #6d615e; font-size: 13px; }
.note, .empty { margin: 10px 0 0; color: #6d615e; font-size: 13px; }
.disk + .disk { border-top: 1px dashed #eadfdc; }
footer { margin-top: 24px; color: #6d615e; font-size: 12px; }
footer p { margin: 6px 0; }
.privacy { color: #8a4a38; }
@media print {
  body { background: #fff; font-size: 12px; }
  main { padding: 0; max-width: none; }
  .card { border-color: #ddd; }
}
)css";

}  // namespace velarin::ui
