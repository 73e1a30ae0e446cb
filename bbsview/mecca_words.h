// The words that the board's MECCA compiler knows, each with the bytes it
// writes into the compiled display file and, for the colour words, the PC
// colour. The display reader also uses the table to name the commands it
// meets in a compiled file.
#ifndef BBSVIEW_MECCA_WORDS_H_
#define BBSVIEW_MECCA_WORDS_H_

#include <cstddef>
#include <string_view>

namespace bbsview {

// How the compiler handles a word beyond writing its bytes.
enum class WordKind {
  kPlain,     // writes its bytes
  kColour,    // writes its bytes and sets the current colour
  kComment,   // the rest of the token is dropped
  kOn,        // the next word is the background of the colour just written
  kFg,        // the next word is a new foreground
  kBg,        // the next word is a new background
  kBright,    // the current colour, bright
  kDim,       // the current colour, not bright
  kSteady,    // the current colour again, without blink
  kSave,      // remembers the current colour
  kLoad,      // writes the remembered colour
  kRestore,   // makes the remembered colour current without writing it
  kLabel,     // the next word is a label defined here
  kGoto,      // writes its bytes; the next word is a label to jump to
  kInclude,   // the next word is a MECCA file compiled in here
  kCopy,      // the next word is a file copied in here as it is
  kArgChar,   // writes its bytes and the next word's first letter, upper case
  kMenuCmd,   // writes its bytes and the next word as a 16-bit menu option number
  kAccess,    // writes its bytes, the next word and a blank
  kIftime,    // the next two words: a comparison and a time hh:mm
  kPrivTest,  // the next two words: a privilege (with /keys) and an action
  kTextsize,  // writes its bytes and the next two words as bytes (columns, rows)
};

// The comparisons of the privilege and time tests.
enum class Compare { kNone, kGt, kLt, kEq, kNe, kGe, kLe };

struct MeccaWord {
  std::string_view name;
  WordKind kind;
  int colour;                    // PC colour 0-15 for kColour, else -1
  std::string_view translation;  // the bytes written
  Compare compare = Compare::kNone;
};

// Returns the word called `name` (lower case), or nullptr.
const MeccaWord* find_word(std::string_view name);

// Returns the word whose bytes are the longest that `bytes` start with
// (colour words left out), or nullptr.
const MeccaWord* word_for_bytes(std::string_view bytes);

// Returns the length of the longest bytes a word writes.
size_t longest_translation();

}  // namespace bbsview

#endif  // BBSVIEW_MECCA_WORDS_H_
