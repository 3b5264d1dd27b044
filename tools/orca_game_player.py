"""The player and the reporter of tools/orca_game.sh.

  orca_game_player.py play --ready FILE --events FILE [--answer MS|listen]
                           [--speechd-log FILE]
      Listens on the accessibility bus as a second client beside Orca and
      plays one game of the running window by keyboard: Space once the
      start button has the focus, then 1 or 2 at each question, chosen from
      the numbers its announcement carries (the answer buttons' names are
      written beside it). Question 3 is answered wrong on purpose and
      question 6 is left to run out, so that the three verdicts come.
      --answer MS presses the key MS milliseconds after the question's
      announcement; --answer listen (the default) waits, as a child who
      listens does, until speech-dispatcher has finished or dropped the
      speech of the question (read live from its log), at most
      LISTEN_LIMIT_MS. Every announcement, focus change and key press is
      written to the events file with its wall-clock time (one
      tab-separated line each). Ends once the result's speech has ended
      (a few seconds after its announcement without --speechd-log); exit
      status 1 when the game did not come to its end.

  orca_game_player.py report --events FILE --orca-log FILE [--speechd-log FILE]
      Reads Orca's debug log: every line of speech it logged, in order, and
      for each announcement of the game the first speech after it that
      carries its text. With speech-dispatcher's log (LogLevel 5), also what
      became of each line there: begun (sound), ended, or cancelled before
      or while it sounded. Prints the speech in order and the delays from
      each announcement's arrival to Orca's speech of it and to its sound.
"""

import argparse
import datetime
import os
import re
import statistics
import subprocess
import sys
import time

QUESTIONS = 10
WRONG_ON_PURPOSE = 3
LEFT_TO_RUN_OUT = 6
START_DELAY_MS = 2000    # time for the start button's focus to be spoken
LISTEN_AFTER_MS = 300    # after the question's speech ended
LISTEN_LIMIT_MS = 8500   # the answer limit is 10 s
SETTLE_MS = 4000         # speech that trails the result, without --speechd-log
RESULT_LIMIT_MS = 20000  # with --speechd-log: the result's speech to its end
STEP_TIMEOUT_S = 20      # the answer limit (10 s) and the pause, with room
START_TIMEOUT_S = 40

START_CAPTION = "スタート"
VERDICTS = ("まる", "ばつ", "じかん ぎれ")
QUESTION_RE = re.compile(r"^（ *(\d+) *） *(.+?) と (.+)$")
RESULT_RE = re.compile(r"^(ざんねん|１００てん)")
FULL_WIDTH = str.maketrans("０１２３４５６７８９", "0123456789")
STOPWATCH_RE = re.compile(r"\d+\s*[:：]\s*\d\d")


def number_of(caption):
    digits = re.sub(r"\s", "", caption or "").translate(FULL_WIDTH)
    return int(digits) if digits.isdigit() else None


def squeeze(text):
    """The text without blanks (U+3000 too) and without a closing period,
    which Orca adds to some utterances."""
    return re.sub(r"\s", "", text).rstrip(".")


# --------------------------------------------------- speech-dispatcher's log

class SpeechdTrace:
    """What speech-dispatcher did with each message, from its log at
    LogLevel 5: the text queued ("Queueing message |...|"), its id (the
    reply 225-ID), and the events sent back to the client: 701 BEGIN (the
    synthesizer started sounding it), 702 END, 703 CANCELED (dropped from
    the queue or cut while it sounded)."""

    STAMP = re.compile(r"^\[\w{3} (\w{3} +\d+ \d\d:\d\d:\d\d \d{4}) : (\d+)\] speechd: +(.*)$")
    QUEUED = re.compile(r"^Queueing message \|(.*)\| with priority (\d+)")
    REPLY = re.compile(r"^\d+:REPLY:\|(\d{3})-(\d+)")
    TAG = re.compile(r"<[^>]*>")

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = ""
        self.pending = None     # the text of the last message queued, until its id
        self.messages = {}      # id -> dict(text, queued, begin, end, cancel)
        self.order = []

    def poll(self):
        """Reads what the log has gained since the last call."""
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                data = f.read()
        except OSError:
            return
        self.offset += len(data)
        text = self.partial + data.decode("utf-8", errors="replace")
        lines = text.split("\n")
        self.partial = lines.pop()
        for line in lines:
            self.line(line)

    def line(self, line):
        m = self.STAMP.match(line)
        if not m:
            return
        when = datetime.datetime.strptime(re.sub(" +", " ", m.group(1)), "%b %d %H:%M:%S %Y")
        t = when.timestamp() + int(m.group(2)) / 1e6
        rest = m.group(3)
        q = self.QUEUED.match(rest)
        if q:
            self.pending = (t, self.TAG.sub("", q.group(1)))
            return
        r = self.REPLY.match(rest)
        if not r:
            return
        code, ident = r.group(1), int(r.group(2))
        if code == "225" and self.pending:
            self.messages[ident] = {"id": ident, "queued": self.pending[0], "text": self.pending[1],
                                    "begin": None, "end": None, "cancel": None}
            self.order.append(ident)
            self.pending = None
        elif ident in self.messages:
            key = {"701": "begin", "702": "end", "703": "cancel"}.get(code)
            if key and self.messages[ident][key] is None:
                self.messages[ident][key] = t

    def queued_in_order(self):
        return [self.messages[i] for i in self.order]


# ------------------------------------------------------------------- play

def play(args):
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib

    events = open(args.events, "w", encoding="utf-8")
    loop = GLib.MainLoop()
    trace = SpeechdTrace(args.speechd_log) if args.speechd_log else None
    listen = args.answer == "listen"
    if listen and trace is None:
        sys.exit("play: --answer listen needs --speechd-log")
    state = {"phase": "wait-start", "deadline": time.monotonic() + START_TIMEOUT_S,
             "questions": 0, "failure": None, "app": None, "buttons": None,
             "last_question_text": None}

    def write(kind, text="", detail=""):
        clean = (text or "").replace("\t", " ").replace("\n", " ")
        events.write(f"{time.time():.6f}\t{kind}\t{detail}\t{clean}\n")
        events.flush()

    def safe(call, default=None):
        try:
            return call()
        except GLib.Error:
            return default

    def press(key, note):
        write("key", key, note)
        subprocess.run(["xdotool", "key", key], check=False, timeout=10)
        return False

    def answer_buttons():
        if state["buttons"] is None and state["app"] is not None:
            found = []

            def walk(node, depth):
                if depth > 12:
                    return
                for i in range(safe(node.get_child_count, 0) or 0):
                    child = safe(lambda: node.get_child_at_index(i))
                    if child is None:
                        continue
                    if (safe(child.get_role) == Atspi.Role.PUSH_BUTTON
                            and number_of(safe(child.get_name, "")) is not None):
                        found.append(child)
                    walk(child, depth + 1)

            walk(state["app"], 0)
            if len(found) == 2:
                found.sort(key=lambda b: safe(lambda: b.get_extents(Atspi.CoordType.WINDOW).x, 0))
                state["buttons"] = found
        if not state["buttons"]:
            return None, None
        return tuple(safe(b.get_name, "") for b in state["buttons"])

    def step(phase):
        state["phase"] = phase
        state["deadline"] = time.monotonic() + STEP_TIMEOUT_S

    def answer_when_heard(text, since, key, note):
        """Presses the key once speech-dispatcher has ended or dropped the
        speech of this question, or at the limit."""
        m = heard(text, since)
        waited_ms = 1000 * (time.time() - since)
        if m:
            how = f"heard to its end, {waited_ms:.0f} ms after it came" if m["end"] else \
                f"its speech was cancelled, {waited_ms:.0f} ms after it came"
            GLib.timeout_add(LISTEN_AFTER_MS, press, key, f"{note}; {how}")
            return False
        if waited_ms >= LISTEN_LIMIT_MS:
            press(key, f"{note}; its speech had not ended after {LISTEN_LIMIT_MS} ms")
            return False
        return True

    def announced(text, channel, detail):
        write(channel, text, detail)
        if state["phase"] != "playing":
            return
        m = QUESTION_RE.match(text)
        if m and text != state["last_question_text"]:
            state["last_question_text"] = text
            q = int(m.group(1))
            state["questions"] = q
            left, right = number_of(m.group(2)), number_of(m.group(3))
            shown = answer_buttons()
            write("buttons", f"{shown[0]} | {shown[1]}", f"question {q}")
            step("playing")
            if left is None or right is None:
                write("note", "the numbers could not be read from the announcement")
                return
            bigger, smaller = ("1", "2") if left > right else ("2", "1")
            if q == LEFT_TO_RUN_OUT:
                write("note", f"question {q}: {left} against {right}, left to run out")
                return
            key = smaller if q == WRONG_ON_PURPOSE else bigger
            note = f"question {q}: {left} against {right}" + (
                ", wrong on purpose" if q == WRONG_ON_PURPOSE else "")
            if listen:
                GLib.timeout_add(50, answer_when_heard, text, time.time(), key, note)
            else:
                GLib.timeout_add(int(args.answer), press, key, note)
        elif text in VERDICTS:
            step("playing")
        elif RESULT_RE.match(text):
            state["phase"] = "done"
            if trace is not None:
                GLib.timeout_add(50, quit_when_heard, text, time.time())
            else:
                GLib.timeout_add(SETTLE_MS, loop.quit)

    def heard(text, since):
        """speech-dispatcher's message of this text queued since then, once it
        has ended or been cancelled."""
        trace.poll()
        want = squeeze(text)
        return next((m for m in trace.queued_in_order()
                     if m["queued"] >= since - 1.0 and want in squeeze(m["text"])
                     and (m["end"] or m["cancel"])), None)

    def quit_when_heard(text, since):
        m = heard(text, since)
        if m or 1000 * (time.time() - since) >= RESULT_LIMIT_MS:
            write("note", "the result " + ("heard to its end" if m and m["end"] else
                                           "cancelled" if m else "still not ended"))
            GLib.timeout_add(1000, loop.quit)
            return False
        return True

    def on_event(event):
        try:
            kind = event.type
            source = event.source
            role = safe(source.get_role) if source else None
            role_name = role.value_nick if role is not None else ""
            if kind == "object:announcement":
                data = event.any_data
                text = data.get_value() if hasattr(data, "get_value") else data
                announced(str(text), "announcement", f"politeness {event.detail1}")
            elif kind.startswith("object:state-changed:showing"):
                if role == Atspi.Role.NOTIFICATION and event.detail1 == 1:
                    announced(safe(source.get_name, ""), "notification", role_name)
            elif kind.startswith("object:state-changed:focused"):
                if event.detail1 != 1:
                    return
                name = safe(source.get_name, "")
                write("focus", name, role_name)
                if (state["phase"] == "wait-start" and role == Atspi.Role.PUSH_BUTTON
                        and name == START_CAPTION):
                    state["app"] = source.get_application()
                    step("playing")
                    write("game", "start")
                    GLib.timeout_add(START_DELAY_MS, press, "space", "on the start button")
        except Exception as error:  # noqa: BLE001 - never hang the loop on a broken event
            write("note", f"player error: {error!r}")

    def watchdog():
        if state["phase"] != "done" and time.monotonic() > state["deadline"]:
            state["failure"] = f"nothing came in time (phase {state['phase']}, question {state['questions']})"
            loop.quit()
            return False
        return True

    Atspi.init()
    listener = Atspi.EventListener.new(on_event)
    # The name changes too: the client library's cache of names follows them.
    for event_type in ("object:announcement", "object:state-changed:showing",
                       "object:state-changed:focused", "object:property-change:accessible-name"):
        listener.register(event_type)
    GLib.timeout_add(250, watchdog)
    write("note", f"answers: {'once the question has been heard' if listen else args.answer + ' ms after it'}")
    with open(args.ready, "w", encoding="utf-8") as ready:
        ready.write("listening\n")
    loop.run()
    write("game", "over")
    if state["failure"]:
        write("note", state["failure"])
        print(f"player: {state['failure']}", file=sys.stderr)
        return 1
    return 0


# ----------------------------------------------------------------- report

# Orca 43: "HH:MM:SS.ffffff - SPEECH OUTPUT: 'text'{voice}" (key echo with a
# blank before the voice); Orca 48: "... SPEECH OUTPUT: 'text' <voice>". The
# text ends at the first quote followed by a blank, a brace or the end.
SPEECH_RE = re.compile(r"^(?:(\d\d):(\d\d):(\d\d\.\d+) - )?\s*SPEECH OUTPUT: '(.*?)'(?=\s|\{|$)(.*)$")


def read_events(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            t, kind, detail, text = line.rstrip("\n").split("\t", 3)
            rows.append({"t": float(t), "kind": kind, "detail": detail, "text": text})
    return rows


def read_speech(path, day_hint):
    """Orca's speech lines; each time made absolute on the day of the run
    (the day of day_hint, or the next or previous one, whichever is nearest)."""
    out = []
    base = datetime.datetime.fromtimestamp(day_hint).replace(hour=0, minute=0, second=0, microsecond=0)
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = SPEECH_RE.match(line.rstrip("\n"))
            if not m:
                continue
            t = None
            if m.group(1):
                sec = int(m.group(1)) * 3600 + int(m.group(2)) * 60 + float(m.group(3))
                candidates = [(base + datetime.timedelta(days=d)).timestamp() + sec for d in (-1, 0, 1)]
                t = min(candidates, key=lambda c: abs(c - day_hint))
            out.append({"t": t, "text": m.group(4), "voice": m.group(5).strip()})
    return out


def figures(values_s):
    ms = sorted(1000 * v for v in values_s)
    return (f"least {ms[0]:.0f} ms, median {statistics.median(ms):.0f} ms, most {ms[-1]:.0f} ms"
            if ms else "none")


def attach_speechd(speech, trace):
    """Gives each of Orca's lines its speech-dispatcher message: the next one
    queued, in order, whose text is the line's."""
    queued = trace.queued_in_order()
    pos = 0
    for s in speech:
        want = squeeze(s["text"])
        for j in range(pos, len(queued)):
            got = squeeze(queued[j]["text"])
            if got == want or (want and want in got) or (got and got in want):
                s["sd"] = queued[j]
                pos = j + 1
                break


def fate(s, rel):
    m = s.get("sd")
    if m is None:
        return "speech-dispatcher: not found"
    if m["begin"] is None:
        return "DROPPED unheard" if m["cancel"] else "never began"
    out = f"sounded {1000 * (m['begin'] - s['t']):.0f} ms after Orca's line" if s["t"] else "sounded"
    if m["end"]:
        out += f", to its end ({m['end'] - m['begin']:.1f} s)"
    elif m["cancel"]:
        out += f", CUT after {m['cancel'] - m['begin']:.1f} s"
    return out


def report(args):
    events = read_events(args.events)
    said = [e for e in events if e["kind"] in ("announcement", "notification")]
    keys = [e for e in events if e["kind"] == "key"]
    hint = events[0]["t"] if events else time.time()
    speech = read_speech(args.orca_log, hint)
    start = next((e["t"] for e in keys if e["text"] == "space"), hint)
    trace = None
    if args.speechd_log and os.path.exists(args.speechd_log):
        trace = SpeechdTrace(args.speechd_log)
        trace.poll()
        trace.line(trace.partial)
        attach_speechd(speech, trace)
        if not trace.order:
            trace = None

    def rel(t):
        return "      ?" if t is None else f"{t - start:+8.3f}"

    # Each announcement, in order, and the first later line of Orca's speech
    # (from one second before its arrival on) that carries its text.
    matched = {}
    unspoken = []
    pos = 0
    for a in said:
        want = squeeze(a["text"])
        found = None
        for i in range(pos, len(speech)):
            s = speech[i]
            if s["t"] is not None and s["t"] < a["t"] - 1.0:
                continue
            if want and want in squeeze(s["text"]):
                found = i
                break
        if found is None:
            unspoken.append(a)
            continue
        matched[found] = a
        pos = found + 1

    print(f"Orca's speech in order ({len(speech)} lines; seconds from the Space that started the game; "
          f"'<-' the announcement it speaks"
          + (", then what speech-dispatcher did with it" if trace else "") + "):")
    over = next((e["t"] for e in events if e["kind"] == "game" and e["text"] == "over"), None)
    for i, s in enumerate(speech):
        if over is not None and s["t"] is not None and s["t"] >= over:
            print(f"  {rel(over)}  --- the player stops here; then Orca is sent SIGTERM")
            over = None
        line = f"  {rel(s['t'])}  {s['text']!r}"
        if i in matched and s["t"] is not None:
            a = matched[i]
            line += f"  <- {a['kind']} +{1000 * (s['t'] - a['t']):.0f} ms"
        if trace:
            line += f"  [{fate(s, rel)}]"
        print(line)

    print()
    print("Keys pressed (seconds from the Space):")
    for k in keys:
        print(f"  {rel(k['t'])}  {k['text']:<6} {k['detail']}")

    print()
    kinds = sorted({a["kind"] for a in said})
    print(f"Announcements from the game: {len(said)}, as {', '.join(kinds) or 'nothing'} events")
    for a in unspoken:
        print(f"  NOT IN ORCA'S SPEECH: {a['text']!r} ({a['kind']} at {rel(a['t']).strip()} s)")
    stopwatch = [s for s in speech if STOPWATCH_RE.search(s["text"])]
    print(f"Lines of speech that carry a stopwatch time: {len(stopwatch)}"
          + "".join(f"\n  {s['text']!r}" for s in stopwatch))
    end = next((e["t"] for e in events if e["kind"] == "game" and e["text"] == "over"), float("inf"))
    other = [s for i, s in enumerate(speech)
             if i not in matched and s["t"] is not None and start <= s["t"] < end]
    print(f"Other lines of speech from the Space to the player's end (no announcement): {len(other)}: "
          + ", ".join(repr(s["text"]) for s in other))

    delays = [speech[i]["t"] - a["t"] for i, a in matched.items() if speech[i]["t"] is not None]
    print(f"Delay from an announcement's arrival at the player to Orca's line of it (Orca's debug log), "
          f"{len(delays)} announcements: {figures(delays)}")
    if trace:
        heard = [(speech[i]["sd"]["begin"] - a["t"]) for i, a in matched.items()
                 if speech[i].get("sd") and speech[i]["sd"]["begin"]]
        dropped = [a for i, a in matched.items() if speech[i].get("sd") and not speech[i]["sd"]["begin"]]
        cut = [a for i, a in matched.items() if speech[i].get("sd") and speech[i]["sd"]["begin"]
               and not speech[i]["sd"]["end"]]
        print(f"Delay from an announcement's arrival to the start of its sound (speech-dispatcher's "
              f"BEGIN), {len(heard)} of {len(matched)} announcements: {figures(heard)}")
        print(f"Announcements dropped by speech-dispatcher before they sounded: {len(dropped)}"
              + "".join(f"\n  {a['text']!r} at {rel(a['t']).strip()} s" for a in dropped))
        print(f"Announcements cut while they sounded: {len(cut)}"
              + "".join(f"\n  {a['text']!r} at {rel(a['t']).strip()} s" for a in cut))
    return 0 if said and not unspoken else 1


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("play")
    p.add_argument("--ready", required=True)
    p.add_argument("--events", required=True)
    p.add_argument("--answer", default="listen")
    p.add_argument("--speechd-log")
    r = sub.add_parser("report")
    r.add_argument("--events", required=True)
    r.add_argument("--orca-log", required=True)
    r.add_argument("--speechd-log")
    args = parser.parse_args()
    if args.command == "play" and args.answer != "listen" and not args.answer.isdigit():
        parser.error("--answer takes a number of milliseconds or 'listen'")
    return play(args) if args.command == "play" else report(args)


if __name__ == "__main__":
    sys.exit(main())
