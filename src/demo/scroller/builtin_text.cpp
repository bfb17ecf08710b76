// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: The zep developers

// The built-in scroll text: capitals, digits and punctuation in code page 437
// (Ä Å Ö as the bytes 8Eh 8Fh 99h), with the lower-case command letters at the
// places where the show changes: a pause, b/c ramp the wave down/up, d lets the
// letters fall, f flattens the wave and z starts the text again.
//
// The row shows the ten characters read last, so a word meant to stand still
// is padded with spaces to sit in the middle of those ten, and the wave is
// switched flat only after nine spaces have emptied the row.
#include <array>
#include <cstddef>
#include <cstdint>

#include "demo/scroller/scroll_text.hpp"

namespace demo {

namespace {

constexpr std::size_t TEXT_LENGTH = 4484;

// The literal's chars as bytes, its NUL included.
template <std::size_t N>
consteval std::array<uint8_t, N> text_bytes(const char (&text)[N]) {
    std::array<uint8_t, N> bytes{};
    for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<uint8_t>(text[i]);
    return bytes;
}

constexpr auto BUILTIN_TEXT = text_bytes(
    // The opening: the group's name, one word at a time.
    "     HELLO, FRIENDS OF FINE DEMOS!   WELCOME TO"
    "  ARCTIC  "
    "a"
    "d"  // stand still, then fall
    "   MOTION  "
    "a"
    "d"  // stand still, then fall
    " A FRESH LITTLE SCREEN BY THE TWO WORDS YOU JUST SAW FALL DOWN. WE ARE "
    "FOUR, AND HERE WE COME ONE BY ONE..."
    // The members, each handle standing on a flat wave that swells again.
    "         "  // blank row
    "f"          // flat wave
    "   KOBOLD  "
    "c"
    "d"  // swell the wave while the handle stands, then fall
    "   (CODE, COFFEE AND TOO MANY LATE NIGHTS)"
    "         "  // blank row
    "f"          // flat wave
    "   ICICLE  "
    "c"
    "d"  // swell the wave while the handle stands, then fall
    "(THE LOGO, THE COLOURS AND EVERY ONE OF THE 64 VECTOR LETTERS YOU SEE)"
    "         "  // blank row
    "f"          // flat wave
    "    LYNX   "
    "c"
    "d"  // swell the wave while the handle stands, then fall
    "(MUSIC... WHICH YOU CANNOT HEAR TODAY) "
    "         "  // blank row
    "f"          // flat wave
    "  BLIZZARD "
    "c"
    "d"  // swell the wave while the handle stands, then fall
    "(IDEAS, TEA AND SHOUTING 'FASTER!' AT THE OTHER THREE)     HOW IT WAS "
    "MADE: EACH LETTER IS A VECTOR SHAPE OF UP TO EIGHT LINES, THREE PIXELS "
    "WIDE, TURNED WITH A TABLE OF SINES TIMES 1000, SO NO FLOATING POINT AT "
    "ALL. THE LOGO IS FOUR PICTURES IN SPARE VIDEO MEMORY, ONE COPIED OVER "
    "THE PAGE EACH FRAME. THE 24 STARS ONLY SHINE WHERE THE SCREEN IS STILL "
    "BLACK. 320 X 200, 16 COLOURS, TWO PAGES, ALL WRITTEN IN C AND A BIT OF "
    "ASSEMBLER ON A TIRED 386.     SOME QUICK GREETINGS TO OUR FRIENDS IN  "
    "SNOWOWLS"
    "d"  // fall after the first greeted group
    "  AND TAPEWORMS"
    "d"  // fall after the second greeted group
    // ICICLE at the keys.
    "         THAT WAS KOBOLD AT THE KEYS. NOW HE HANDS THE KEYBOARD OVER TO "
    "ICICLE...     HI THERE, ICICLE HERE! LET ME JUST GET COMFORTABLE ON "
    "THIS CHAIR... QWGHXPL\x8F"
    "MZRTKV\x99"
    "BNJDS\x8E"
    "YCEWUQ FGLKZX!     OOPS. SORRY ABOUT "
    "THAT, I SAT DOWN ON THE KEYBOARD. IT'S AN OLD ONE AND IT DOESN'T MIND.  "
    "   THE ROUND LETTERS LIKE O AND S WERE THE HARDEST TO DRAW WITH SO FEW "
    "LINES, SO I WENT FOR BOLD.     MY GREETINGS GO TO: THE WHOLE SNOWOWLS "
    "CREW (THANKS FOR THE DISKS!), TAPEWORMS (WHERE IS THAT LETTER?), MY "
    "SISTER WHO LENT US HER MONITOR, AND EVERYONE WHO WAS AT THE LAST COPY "
    "PARTY IN THE SCHOOL CELLAR.     AND NOW A WORD FROM OUR SPONSOR, WHICH "
    "IS ME: CALL THE FROZEN FLOPPY BBS! TWO NODES, 2400 AND 14400, A FILE "
    "AREA FULL OF DEMOS AND TOOLS, MESSAGE AREAS FOR CODERS, ARTISTS AND "
    "MUSICIANS, AND A SYSOP WHO ANSWERS CHAT REQUESTS EVEN AT FOUR IN THE "
    "MORNING. NEW USERS GET FULL ACCESS ON THE FIRST CALL. THE NUMBER: "
    "+358-0-555 0147"
    "b"
    "c"  // flatten the wave and swell it back
    "   ...THAT'S OUR NUMBER, AND THE BOARD IS OPEN EVERY NIGHT FROM 22:00 "
    "TO 06:00. ICICLE SIGNING OFF, SEE YOU ON THE BOARD!               IS "
    "THIS THING ON? IT'S LYNX TYPING NOW, THE MUSICIAN OF THE GROUP, WHICH "
    "IS AN ODD JOB IN A DEMO WITHOUT A SINGLE NOTE OF SOUND. I DID WRITE A "
    "TUNE FOR THIS ONE, A SLOW ONE WITH A LOT OF ECHO, BUT THE PLAYER WOULD "
    "NOT FIT INTO THE FRAME WITH EVERYTHING ELSE GOING ON, AND KOBOLD SAID "
    "THE LETTERS COME FIRST. SO PLEASE HUM SOMETHING NICE TO YOURSELF WHILE "
    "YOU READ THIS, OR PLAY A RECORD. ANYTHING WITH A STEADY BEAT WORKS, THE "
    "WAVE MOVES AT ABOUT 70 FRAMES A SECOND ANYWAY.     SINCE I HAVE THE "
    "KEYBOARD AND NOBODY IS WATCHING, LET ME TELL YOU HOW THE LAST WEEKS "
    "WENT. WE MET EVERY EVENING IN BLIZZARD'S ROOM, FOUR PEOPLE, TWO "
    "COMPUTERS, ONE WORKING MOUSE AND A HEATER THAT SMELLED OF BURNING DUST. "
    "OUTSIDE IT WAS -29 AND DARK FROM THREE IN THE AFTERNOON, WHICH IS "
    "PERFECT WEATHER FOR CODING. KOBOLD WROTE THE LINE ROUTINE FOUR TIMES "
    "BEFORE HE WAS HAPPY WITH IT, ICICLE DREW THE LOGO ON SQUARED PAPER "
    "FIRST AND THEN TYPED IT IN BY HAND, AND BLIZZARD KEPT A LIST ON THE "
    "WALL OF EVERYTHING THAT WAS STILL BROKEN. THE LIST GOT SHORTER EVERY "
    "NIGHT.     IF YOU WONDER WHY THE LETTERS LEAN: THEY FOLLOW THE SLOPE OF "
    "THE WAVE, SO THEY LOOK AS IF THEY WERE SURFING. AND WHEN THEY FALL OFF "
    "THE BOTTOM OF THE SCREEN THEY SPIN A LITTLE. THAT WAS A BUG ONCE, BUT "
    "WE LIKED IT, SO IT STAYED. THAT IS HOW MOST GOOD THINGS IN DEMOS ARE "
    "BORN.     NOW FOR THE GREETINGS FROM ME. H\x8E"
    "LSNINGAR TILL ALLA V\x8F"
    "RA "
    "V\x8E"
    "NNER P\x8F"
    " \x8F"
    "LAND AND IN G\x99"
    "TEBORG, YOU KNOW WHO YOU ARE. A BIG HELLO TO "
    "THE SNOWOWLS AGAIN, ESPECIALLY TO THEIR DRUMMER WHO LENT ME HIS TRACKER "
    "DISKS IN THE SUMMER. GREETINGS TO TAPEWORMS, WHO STILL OWE US A SAUNA "
    "EVENING. HI TO THE QUIET FELLOW FROM THE LIBRARY WHO SHOWED US HOW TO "
    "WAIT FOR THE RETRACE PROPERLY, TO THE COMPUTER CLUB AT THE YOUTH CENTRE "
    "FOR LETTING US USE THE COLOUR MONITOR ON TUESDAYS, AND TO EVERY SYSOP "
    "WHO KEEPS A BOARD RUNNING THROUGH THE NIGHT SO THAT THE REST OF US CAN "
    "SWAP FILES. SPECIAL THANKS TO MY PARENTS FOR THE PHONE BILL* (*WHICH "
    "THEY HAVE NOT SEEN YET).     I THINK THAT'S ENOUGH FROM ME FOR NOW, MY "
    "FINGERS ARE COLD AND THE TEA IS GONE. BUT BEFORE I GO, LET'S ALL STOP "
    "FOR A MOMENT AND ENJOY THE WAVE...     PAUSE!  "
    "a"
    "d"  // stand still, then fall
    "     THANK YOU. LYNX SIGNING OFF, TACK OCH HEJ!           KOBOLD AGAIN, "
    "BACK AT THE KEYS. THAT WAS ALL WE HAD TO SAY, SO THIS TEXT WILL NOW "
    "SCROLL AGAIN FROM THE BEGINNING.     THE TEXT SPEED CAN BE ALTERED WITH "
    "+/- AND IN DESPERATE SITUATION THE DEMO CAN BE ABORTED WITH ESC...     "
    "TAKE CARE, AND SEE YOU IN THE NEXT ONE!"
    "..........          "
    "z");  // from the top

static_assert(BUILTIN_TEXT.size() == TEXT_LENGTH + 1, "the text's length is part of its timing");
static_assert(BUILTIN_TEXT[TEXT_LENGTH - 1] == 'z' && BUILTIN_TEXT[TEXT_LENGTH] == 0,
              "the text must end with z, so that its NUL is never read");

}  // namespace

std::span<const uint8_t> builtin_scroll_text() {
    return BUILTIN_TEXT;
}

}  // namespace demo
