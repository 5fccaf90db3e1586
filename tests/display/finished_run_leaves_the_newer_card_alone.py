"""A long sound converting to MP3, a document dropped over it and a password typed on the
document's card while the conversion ends: the conversion goes on behind the new card, shown
there on a line of its own; when it ends its folder opens, but the card stays with its row
open, every typed character reaches the box, and none reaches the window the files were
dragged from."""

import os
import time

import harness
import xwindows
from pdf_files import text_pdf
from polling import ScenarioFailure, check, wait_for
from sound_files import write_sound

# Long enough that the conversion still runs once the password box has the keyboard.
SOUND_SECONDS = 600
RUN_TITLE = "Convert To MP3"
CHUNK = "plum tree "
# How long the conversion may take on a busy machine.
RUN_TIMEOUT = 80


def conversion_ended(session):
    """Whether the conversion's folder was opened, as it is once the conversion has ended."""
    return bool(session.opened_paths())


def finished_run_leaves_the_newer_card_alone(session):
    session.start_app()
    sound = session.work_path("long tone.wav")
    write_sound(sound, SOUND_SECONDS)
    session.drag_from_source(session.settled_centre(session.orb()), ["--files", sound])
    session.click_on("Convert To")
    session.click_on("MP3")
    converting = session.settled_centre("Cancel")

    notes = session.make_file("notes.pdf", text_pdf(["Minutes of the spring meeting."]))
    session.drag_from_source(converting, ["--files", notes])
    session.a11y.wait_for_showing("Lock PDF")
    # The conversion is still there, on a line of the document's card, with its progress.
    session.a11y.wait_for_showing(RUN_TITLE, "progress bar")
    session.a11y.wait_for_showing("Cancel", "push button")

    session.click_on("Lock PDF")
    field = session.wait_for_keyboard("Password")
    typed = ""
    deadline = time.monotonic() + RUN_TIMEOUT
    while not conversion_ended(session):
        check(time.monotonic() < deadline, f"the conversion did not end within {RUN_TIMEOUT} s")
        check(typed or session.a11y.is_showing(RUN_TITLE, "progress bar"),
              "the conversion ended before the password was typed: the sound is too short")
        xwindows.xdotool("type", "--delay", "20", CHUNK)
        typed += CHUNK
    print(f"{len(typed)} characters typed while the conversion ran")
    check(len(typed) > 0, "nothing was typed while the conversion ran")
    # Keys typed after it ended go to the box as well.
    xwindows.xdotool("type", "--delay", "20", CHUNK)
    typed += CHUNK

    def characters_in_box():
        try:
            return harness.field_text_length(field)
        except Exception:  # the box is gone
            return None

    try:
        wait_for(lambda: characters_in_box() == len(typed), 5, "every typed character in the box")
    except ScenarioFailure:
        raise ScenarioFailure(f"the box holds {characters_in_box()} of {len(typed)} typed characters") from None
    check(session.keys_typed_into_drag_source() == "",
          f"the drag source received {session.keys_typed_into_drag_source()!r}")
    check(session.a11y.is_showing("Confirm password"), "the password row was closed")
    check(session.a11y.is_showing("Lock PDF"), "the document's card was replaced")
    session.wait_for_keyboard("Password")
    session.screenshot("finished-run-behind-the-newer-card", settled=True)

    output = session.opened_paths()[0]
    check(any(name.endswith(".mp3") for name in os.listdir(output)), f"the conversion wrote no MP3 in {output}")
    session.check_app_running()


harness.main(finished_run_leaves_the_newer_card_alone)
