#pragma once
// Whether a run of bytes, fed piece by piece, is a number as strtod reads it
// whole in the C locale: a sign, then decimal digits with a point and an
// exponent ("-1", "0.5", "1e-3", ".5"), hexadecimal ones with a 'p' exponent
// ("0x1.8p3"), "inf", "infinity" or "nan" in any case, or "nan(" letters,
// digits and '_' ")". For fields whose value is ignored (a weight), so only
// the shape is followed and no byte is kept.
#include <cstdint>

class RealNumberText {
 public:
  void Feed(const unsigned char* begin, const unsigned char* end) {
    for (; begin < end && state_ != kNot; ++begin) Step(*begin);
  }

  bool IsNumber() const {
    switch (state_) {
      case kZero:
      case kDigits:
      case kFraction:
      case kExponentDigits:
      case kHexDigits:
      case kHexFraction:
      case kNanDone:
        return true;
      case kInfinity:
        return matched_ == 3 || matched_ == 8;
      case kNan:
        return matched_ == 3;
      default:
        return false;
    }
  }

 private:
  enum State : uint8_t {
    kStart,
    kSign,
    kZero,            // a leading 0: decimal, or the start of 0x
    kDigits,          // decimal digits before any point
    kPoint,           // a point with no digit before it
    kFraction,        // digits, then a point, then maybe more digits
    kExponent,        // e or p
    kExponentSign,    // e or p, then a sign
    kExponentDigits,  // the exponent's digits
    kHexStart,        // 0x
    kHexDigits,
    kHexPoint,  // 0x, then a point
    kHexFraction,
    kInfinity,  // matched_ bytes of "infinity"
    kNan,       // matched_ bytes of "nan"
    kNanChars,  // "nan(" and what follows
    kNanDone,   // "nan(...)"
    kNot,
  };

  void Step(unsigned char byte) {
    const bool digit = static_cast<unsigned>(byte - '0') < 10;
    const bool hex = digit || static_cast<unsigned>((byte | 0x20) - 'a') < 6;
    const unsigned char lower = byte | 0x20;  // of a letter; no other byte matches one
    const bool sign = byte == '+' || byte == '-';
    switch (state_) {
      case kStart:
        if (byte == '\v' || byte == '\f') return;  // white space, which strtod skips
        if (sign) {
          state_ = kSign;
          return;
        }
        [[fallthrough]];
      case kSign:
        if (byte == '0') {
          state_ = kZero;
        } else if (digit) {
          state_ = kDigits;
        } else if (byte == '.') {
          state_ = kPoint;
        } else if (lower == 'i' || lower == 'n') {
          state_ = lower == 'i' ? kInfinity : kNan;
          matched_ = 1;
        } else {
          state_ = kNot;
        }
        return;
      case kZero:
        if (lower == 'x') {
          state_ = kHexStart;
          return;
        }
        [[fallthrough]];
      case kDigits:
        state_ = digit ? kDigits : byte == '.' ? kFraction : lower == 'e' ? kExponent : kNot;
        return;
      case kPoint:
        state_ = digit ? kFraction : kNot;
        return;
      case kFraction:
        state_ = digit ? kFraction : lower == 'e' ? kExponent : kNot;
        return;
      case kExponent:
        state_ = sign ? kExponentSign : digit ? kExponentDigits : kNot;
        return;
      case kExponentSign:
      case kExponentDigits:
        state_ = digit ? kExponentDigits : kNot;
        return;
      case kHexStart:
        state_ = hex ? kHexDigits : byte == '.' ? kHexPoint : kNot;
        return;
      case kHexDigits:
        state_ = hex ? kHexDigits : byte == '.' ? kHexFraction : lower == 'p' ? kExponent : kNot;
        return;
      case kHexPoint:
        state_ = hex ? kHexFraction : kNot;
        return;
      case kHexFraction:
        state_ = hex ? kHexFraction : lower == 'p' ? kExponent : kNot;
        return;
      case kInfinity:
        if (matched_ < 8 && lower == "infinity"[matched_])
          ++matched_;
        else
          state_ = kNot;
        return;
      case kNan:
        if (matched_ < 3 && lower == "nan"[matched_])
          ++matched_;
        else
          state_ = matched_ == 3 && byte == '(' ? kNanChars : kNot;
        return;
      case kNanChars:
        if (byte == ')')
          state_ = kNanDone;
        else if (!digit && !(lower >= 'a' && lower <= 'z') && byte != '_')
          state_ = kNot;
        return;
      case kNanDone:
      case kNot:
        state_ = kNot;
        return;
    }
  }

  State state_ = kStart;
  uint8_t matched_ = 0;
};
