// Where bbsview finds the files that a MECCA source's [include] and [copy]
// name: beside the source first, then in the board's folder (the directory
// bbsview runs in, as the board runs in its own). Each is read under the
// suite's file rules: DOS-style names, the path walk and its rule on
// symbolic links, regular files only, and at most kMeccaSourceLimit bytes.
#ifndef BBSVIEW_NAMED_FILES_H_
#define BBSVIEW_NAMED_FILES_H_

#include <string>

#include "bbsview/mecca_compiler.h"

namespace bbsview {

// Returns the reader of the names in the MECCA source at `source_path`.
NamedFileReader files_named_in(const std::string& source_path);

}  // namespace bbsview

#endif  // BBSVIEW_NAMED_FILES_H_
