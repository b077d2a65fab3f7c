// The program in a web page: no command line, the browser backend with the
// page's settings, and the page told how it ended.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/prepared_args.h"
#include "app/run_program.h"
#include "console/glyphs.h"
#include "platform/web/web_platform.h"
#include "shell/lesson_table.h"

int main() {
  qm::host::SessionOptions options;
  options.controls = qm::PageSettings();
  options.lesson_letter = qm::LessonLetterOfMark;
  options.english = qm::PageInEnglish();
  // A prepared start from the address; one that is wrong is said over the
  // title in the address's own words, and the program starts as usual.
  std::optional<std::string> lesson, entries;
  qm::PagePreparedStart(lesson, entries);
  std::string error;
  options.prepared = qm::ParsePreparedStart(lesson, entries, error);
  if (!error.empty()) {
    for (const auto& [flag, word] :
         {std::pair{"--lesson", "lesson="}, std::pair{"--entries", "entries="}}) {
      for (std::size_t at; (at = error.find(flag)) != std::string::npos;)
        error.replace(at, std::string(flag).size(), word);
    }
    qm::ShowPageNotice(error);
  }
  // The page's live text reads the Console's text grid, once it exists.
  const qm::Console* console = nullptr;
  qm::WebWords words;
  words.text_lines = [&console] {
    return console ? console->TextLines() : std::vector<std::string>();
  };
  const bool english = qm::PageInEnglish();
  words.lesson_name = [english](std::string_view mark) -> std::string {
    for (const qm::LessonRow& row : qm::LessonTable()) {
      if (mark != row.fault_mark) continue;
      std::string title = row.title;
      if (english) {
        title =
            qm::Gb2312ToUtf8(qm::EnglishCatalogue().Find(qm::Utf8ToGb2312(row.title)).value_or(""));
      }
      return std::string(1, row.letter) + ' ' + title;
    }
    return "";
  };
  std::unique_ptr<qm::Platform> platform = qm::MakeWebPlatform(options, words);
  qm::Console con(*platform);
  console = &con;
  const qm::ProgramEnd end =
      qm::RunProgram(con, english ? qm::Language::kEnglish : qm::Language::kChinese);
  qm::ReportWebExit(end.exit_code);
  return end.exit_code;
}
