// The I/O error latch of the board interface: through it a caller learns
// whether the file operations it made failed. It keeps the first failure
// that nobody has taken yet; a later failure never overwrites it.
#ifndef VESKAR_IO_LATCH_H_
#define VESKAR_IO_LATCH_H_

namespace veskar {

class IoLatch {
 public:
  // Notes a DOS result code: kept when it is a failure and none is pending.
  void note(int code) {
    if (code > 0 && code_ == 0) code_ = code;
  }
  // Returns the pending code (0 if none) and clears it.
  int take() {
    int code = code_;
    code_ = 0;
    return code;
  }
  void clear() { code_ = 0; }

 private:
  int code_ = 0;
};

}  // namespace veskar

#endif  // VESKAR_IO_LATCH_H_
