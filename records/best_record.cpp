#include "records/best_record.h"

#include <algorithm>
#include <cstdint>

#include "engine/clock.h"
#include "engine/record_constants.h"
#include "engine/texts.h"
#include "records/record_bytes.h"
#include "records/record_place.h"
#include "records/record_writes.h"

namespace drill {

namespace {

// A date text that was never written (ten code-0 characters) shows as an
// empty label rather than as ten invisible characters.
std::u16string_view ShownDate(const FixedText10& date) {
    const std::u16string& text = date.Text();
    const bool blank = std::all_of(text.begin(), text.end(), [](char16_t c) { return c == u'\0'; });
    return blank ? std::u16string_view{} : std::u16string_view{text};
}

void ShowBestTime(DrillState& s, Services& io) {
    SplitSeconds(s, s.bestSeconds);
    io.SetCaption(kBestTime, TimeText(s));
}

// No record (0) and a time that no game can have (below 0) both read as the
// no-record hour, so that any perfect game of under an hour beats them.
std::int16_t BestSecondsOf(const RankRecord& rec) {
    return rec.seconds <= 0 ? static_cast<std::int16_t>(kNoRecordSeconds) : rec.seconds;
}

// The date that namae shows for a record: the erased text for 180 seconds.
FixedText10 DateShownFor(const RankRecord& rec, std::int16_t bestSeconds) {
    FixedText10 date = rec.dateText;
    if (bestSeconds == kErasedSeconds) date.Assign(texts::kErasedDate);
    return date;
}

}  // namespace

std::filesystem::path RecordFilePath(Services& io) {
    return io.ProgramFolder() / kRecordFileName;
}

void LoadBestRecord(DrillState& s, Services& io) {
    // A file that can be neither opened nor created leaves bestRec as it is;
    // the game runs on with the no-record time, and later writes fail quietly.
    const RecordPlace place = OpenBestRecordFile(io);
    s.recordSync.file = place.file;
    if (place.access != RecordAccess::None) {
        s.recordSync.known = io.BestRecordFile().Read(kBestRecordNumber);
        if (s.recordSync.known) s.bestRec = DecodeRankRecord(*s.recordSync.known);
    }
    s.bestSeconds = BestSecondsOf(s.bestRec);
    ShowBestTime(s, io);
    s.bestDate = DateShownFor(s.bestRec, s.bestSeconds);
    io.SetCaption(kBestDate, ShownDate(s.bestDate));
}

bool RefreshBestRecord(DrillState& s, Services& io) {
    const std::optional<RecordBytes> bytes = io.BestRecordFile().Read(kBestRecordNumber);
    // Nothing to read, or the file as this copy left it: memory stands.
    if (!bytes || bytes == s.recordSync.known) return false;
    s.recordSync.known = bytes;
    const RankRecord onDisk = DecodeRankRecord(*bytes);
    s.bestRec = onDisk;
    s.bestSeconds = BestSecondsOf(onDisk);
    ShowBestTime(s, io);
    io.SetCaption(kBestDate, ShownDate(DateShownFor(onDisk, s.bestSeconds)));
    return true;
}

RecordWrite SaveBestRecord(DrillState& s, Services& io) {
    // A failed write is ignored: memory and screen keep the new values, and
    // what this copy knows of the file stays as it was.
    const RecordBytes bytes = EncodeRankRecord(s.bestRec);
    const RecordWrite written = io.BestRecordFile().Write(kBestRecordNumber, bytes);
    if (written == RecordWrite::Written) {
        s.recordSync.known = io.BestRecordFile().Read(kBestRecordNumber).value_or(bytes);
    }
    return written;
}

void ShowNewBest(DrillState& s, Services& io, std::int16_t seconds, std::u16string_view date) {
    s.bestSeconds = seconds;
    ShowBestTime(s, io);
    io.SetCaption(kBestDate, date);
    s.bestRec.dateText.Assign(date);
    s.bestRec.seconds = s.bestSeconds;
}

void EraseCommand(DrillState& s, Services& io) {
    if (io.AskOkCancel(texts::kEraseQuestion, texts::kEraseTitle, BoxButton::Cancel) != BoxButton::Ok) {
        return;
    }
    s.bestRec.dateText.Assign(texts::kErasedDate);
    s.bestRec.seconds = kErasedSeconds;
    // The erase replaces whatever write still waits, now or once the lock
    // is free.
    WriteErasedRecord(s, io);
    s.bestSeconds = kErasedSeconds;
    ShowBestTime(s, io);
    io.SetCaption(kBestDate, texts::kErasedDate);
}

}  // namespace drill
