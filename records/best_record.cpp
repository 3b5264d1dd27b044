#include "records/best_record.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/game_constants.h"
#include "engine/texts.h"
#include "records/rank_record.h"

namespace drill {

namespace {

constexpr int kBestRecordNumber = 1;

// A date text that was never written (ten code-0 characters) shows as an
// empty label rather than as ten invisible characters.
std::u16string_view ShownDate(const FixedText10& date) {
    const std::u16string& text = date.Text();
    const bool blank = std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u'\0'; });
    return blank ? std::u16string_view{} : std::u16string_view{text};
}

void ShowBestTime(DrillState& s, Services& io) {
    SplitSeconds(s, s.bestSeconds);
    io.SetCaption(Of(Name::jikan), TimeText(s));
}

}  // namespace

std::filesystem::path RecordFilePath(Services& io) {
    return io.ProgramFolder() / kRecordFileName;
}

void LoadBestRecord(DrillState& s, Services& io) {
    const std::filesystem::path path = RecordFilePath(io);
    // A file that can be neither opened nor created leaves bestRec as it is;
    // the game runs on with the no-record time, and later writes fail quietly.
    if (io.OpenRecordFile(path)) {
        if (std::optional<RecordBytes> bytes = io.ReadRecord(kBestRecordNumber)) {
            s.bestRec = DecodeRankRecord(*bytes);
        }
    }
    s.bestSeconds = s.bestRec.seconds;
    s.bestDate = s.bestRec.dateText;
    if (s.bestSeconds == 0) s.bestSeconds = kNoRecordSeconds;
    ShowBestTime(s, io);
    if (s.bestSeconds == kErasedSeconds) s.bestDate.Assign(texts::kErasedDate);
    io.SetCaption(Of(Name::namae), ShownDate(s.bestDate));
}

void SaveBestRecord(DrillState& s, Services& io) {
    // A failed write is ignored: memory and screen keep the new values.
    static_cast<void>(io.WriteRecord(kBestRecordNumber, EncodeRankRecord(s.bestRec)));
}

void EraseCommand(DrillState& s, Services& io) {
    if (io.AskOkCancel(texts::kEraseQuestion, texts::kEraseTitle, BoxButton::Cancel) != BoxButton::Ok) {
        return;
    }
    s.bestRec.dateText.Assign(texts::kErasedDate);
    s.bestRec.seconds = kErasedSeconds;
    SaveBestRecord(s, io);
    s.bestSeconds = kErasedSeconds;
    ShowBestTime(s, io);
    io.SetCaption(Of(Name::namae), texts::kErasedDate);
}

}  // namespace drill
