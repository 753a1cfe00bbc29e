/*
 * Compiles an arithmetic text into a flat run of bytes and evaluates it at a time t.
 * ParseExpression splits the text at its weakest operator, appends the operator node, then the
 * left and right operands by recursion; what can't be split becomes a wave or a constant.
 * EvaluateNode walks the same layout, finding the left operand right behind its operator and the
 * right one through a stored offset. Both sides share the kWaves table, whose index is the type
 * number kept in a wave.
 */
#include "particles/WaveFunction.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "framework/DecimalText.h"
#include "framework/TextTokenizer.h"

namespace {

constexpr uint32_t kTokenBuffer = 256;
constexpr const char* kComment = "//";
constexpr const char* kExpressionDelimiters = "()+-/*";
constexpr const char* kConstantDelimiters = "!\"+=-(){}[]&*^%$#@?',.<>~`:;";
constexpr const char* kWaveDelimiters = "()=,";
// Nesting beyond this is cut off as the constant 0, so a hostile text cannot
// exhaust the stack while it is parsed or evaluated.
constexpr int kMaxNesting = 64;
// Far above the depth that parsing can produce, so it never cuts off a parsed expression; it
// bounds the recursion for records with other contents.
constexpr int kMaxEvaluationDepth = 256;

// The points are spread evenly over one period. NULL and CONSTANT have none and are handled in
// WaveFunction::Evaluate before any table is read.
struct WaveTable {
  const char* name;
  std::vector<float> points;
};

std::vector<float> NoisePoints() {
  std::vector<float> points(8);
  for (float& p : points) p = RandomUnit();
  return points;
}

// Drawn once when the program starts, as the noise wave has always been.
const WaveTable kWaves[kWaveTypeCount] = {
    {"NULL", {}},
    {"CONSTANT", {}},
    {"NOISE", NoisePoints()},
    {"LINEAR_SPIKE", {0.0f, 1.0f, 0.0f}},
    {"LINEAR_RISE", {0.0f, 1.0f}},
    {"LINEAR_FALL", {1.0f, 0.0f}},
    {"LINEAR_WAVE", {0.5f, 1.0f, 0.5f, 0.0f, 0.5f}},
    {"SMOOTH_SPIKE", {0.0f, 0.3f, 0.7f, 1.0f, 0.7f, 0.3f, 0.0f}},
    {"SMOOTH_RISE", {0.0f, 0.3f, 0.7f, 1.0f}},
    {"SMOOTH_FALL", {1.0f, 0.7f, 0.3f, 0.0f}},
    {"SMOOTH_WAVE", {0.5f, 0.8f, 1.0f, 0.8f, 0.5f, 0.2f, 0.0f, 0.2f, 0.5f}},
    {"FAST_SPIKE", {0.0f, 0.5f, 0.9f, 1.0f, 0.9f, 0.5f, 0.0f}},
    {"FAST_RISE", {0.0f, 0.5f, 0.9f, 1.0f}},
    {"FAST_FALL", {1.0f, 0.9f, 0.5f, 0.0f}},
    {"SLOW_SPIKE", {0.0f, 0.1f, 0.5f, 1.0f, 0.5f, 0.1f, 0.0f}},
    {"SLOW_RISE", {0.0f, 0.1f, 0.5f, 1.0f}},
    {"SLOW_FALL", {1.0f, 0.5f, 0.1f, 0.0f}},
};

// A higher number binds tighter, and 0 means the token is no operator.
int Binding(const char* token) {
  if (token[1] != '\0') return 0;
  if (token[0] == '+' || token[0] == '-') return 1;
  if (token[0] == '*' || token[0] == '/') return 2;
  return 0;
}

uint32_t OperatorKind(char op) {
  switch (op) {
    case '*':
      return kFunctionMultiply;
    case '+':
      return kFunctionAdd;
    case '-':
      return kFunctionSubtract;
    // Callers pass only characters that Binding accepted, so what remains here is '/'.
    default:
      return kFunctionDivide;
  }
}

// Leaves carry a rightOffset of -1. Operators are appended with 0, which ParseExpression
// overwrites once the size of the left operand is known.
void AppendNode(std::vector<uint8_t>& out, uint32_t kind, int32_t rightOffset, float value) {
  FunctionNode node;
  node.kind = kind;
  node.rightOffset = rightOffset;
  node.value = value;
  AppendRecord(out, node);
}

void AppendConstant(const std::string& text, std::vector<uint8_t>& out) {
  CTextTokenizer tokens(text.c_str(), kConstantDelimiters, kComment, kTokenBuffer);
  const char* first = tokens.NextToken();
  AppendNode(out, kFunctionConstant, -1, static_cast<float>(DecimalToDouble(first)));
}

// What the scan of one nesting level found.
struct LevelScan {
  // This and function point into the scanned text, so they are valid only as long as that text is.
  const char* op = nullptr;  // the operator that splits the text
  int opBinding = 0;
  const char* function = nullptr;
  int greatestDepth = 0;
};

LevelScan ScanLevel(const char* text, int level) {
  LevelScan scan;
  CTextTokenizer tokens(text, kExpressionDelimiters, kComment, kTokenBuffer);
  int depth = 0;
  for (const char* token = tokens.NextToken(); *token != '\0'; token = tokens.NextToken()) {
    if (tokens.IsDelimiterToken()) {
      if (token[0] == '(') {
        // Recorded before the level test below, so that the caller learns of deeper parentheses
        // even while their contents are skipped.
        if (++depth > scan.greatestDepth) scan.greatestDepth = depth;
      } else if (token[0] == ')') {
        --depth;
      }
    }
    if (depth > level) continue;
    const int binding = tokens.IsDelimiterToken() ? Binding(token) : 0;
    // The "<=" keeps the last of equally weak operators, which makes evaluation run from left to
    // right: "8-3-2" splits at the second minus, giving (8-3)-2 = 3. In "1+2*3" the '*' binds
    // tighter than the '+' already found, so the split stays at '+'.
    if (binding != 0 && (scan.op == nullptr || binding <= scan.opBinding)) {
      scan.op = tokens.TokenStart();
      scan.opBinding = binding;
    } else if (binding == 0 && scan.function == nullptr && !tokens.IsDelimiterToken() &&
               EqualsNoCase(token, "function")) {
      scan.function = tokens.TokenStart();
    }
  }
  return scan;
}

void ParseExpression(const std::string& text, std::vector<uint8_t>& out, int nesting) {
  if (nesting > kMaxNesting) {
    AppendNode(out, kFunctionConstant, -1, 0.0f);
    return;
  }
  // Each pass admits operators one parenthesis deeper. "(1+2)*3" splits at '*' on level 0; its
  // left part has no operator there and splits at '+' on level 1.
  for (int level = 0;; ++level) {
    const LevelScan scan = ScanLevel(text.c_str(), level);
    if (scan.op != nullptr) {
      const size_t split = static_cast<size_t>(scan.op - text.c_str());
      // An offset rather than a pointer, because the appends below may reallocate the vector.
      const size_t start = out.size();
      AppendNode(out, OperatorKind(*scan.op), 0, 0.0f);
      ParseExpression(text.substr(0, split), out, nesting + 1);
      // For "2*3" this is 24: 12 bytes of operator and 12 of the left constant.
      const int32_t rightOffset = static_cast<int32_t>(out.size() - start);
      std::memcpy(out.data() + start + offsetof(FunctionNode, rightOffset), &rightOffset, sizeof(rightOffset));
      ParseExpression(text.substr(split + 1), out, nesting + 1);
      return;
    }
    // Tested before going deeper, so that signs inside the call's parentheses, as in "amp=-1",
    // aren't taken for operators of the expression.
    if (scan.function != nullptr) {
      AppendNode(out, kFunctionWave, -1, 0.0f);
      ParseWaveFunction(scan.function, out);
      return;
    }
    if (level >= scan.greatestDepth || level >= kMaxNesting) break;
  }
  AppendConstant(text, out);
}

// The first occurrence of the key decides: its value when a delimiter follows
// it, else 0. False when the key is missing.
bool FindNumber(const char* text, const char* key, float& value) {
  CTextTokenizer tokens(text, kWaveDelimiters, kComment, kTokenBuffer);
  for (const char* token = tokens.NextToken(); *token != '\0'; token = tokens.NextToken()) {
    if (tokens.IsDelimiterToken() || !EqualsNoCase(token, key)) continue;
    tokens.NextToken();
    // Any delimiter from the wave set is accepted after the key, not just '='.
    value = tokens.IsDelimiterToken() ? static_cast<float>(DecimalToDouble(tokens.NextToken())) : 0.0f;
    return true;
  }
  return false;
}

// Compares whole tokens, so looking for "P" doesn't match "period".
bool HasWord(const char* text, const char* word) {
  CTextTokenizer tokens(text, kWaveDelimiters, kComment, kTokenBuffer);
  for (const char* token = tokens.NextToken(); *token != '\0'; token = tokens.NextToken()) {
    if (!tokens.IsDelimiterToken() && EqualsNoCase(token, word)) return true;
  }
  return false;
}

// The type words of a wave call: a table name, or a list of curve points.
void ReadWaveType(const char* text, WaveFunction& wave, std::vector<float>& points) {
  CTextTokenizer tokens(text, kWaveDelimiters, kComment, kTokenBuffer);
  for (const char* token = tokens.NextToken(); *token != '\0'; token = tokens.NextToken()) {
    if (tokens.IsDelimiterToken() || !EqualsNoCase(token, "type")) continue;
    tokens.NextToken();
    if (!tokens.IsDelimiterToken()) continue;
    const char* value = tokens.NextToken();
    // For "type=(0,1,0)" the loop reads a number, then a separator, and goes on while that is a
    // comma. The ')' ends it with three points.
    if (value[0] == '(') {
      points.clear();
      do {
        points.push_back(static_cast<float>(DecimalToDouble(tokens.NextToken())));
      } while (std::strcmp(tokens.NextToken(), ",") == 0);
      continue;
    }
    // An unknown name leaves wave.type as it was, 0 (NULL) by default.
    for (uint32_t i = 0; i < kWaveTypeCount; ++i) {
      if (EqualsNoCase(value, kWaves[i].name)) wave.type = static_cast<uint16_t>(i);
    }
  }
}

float EvaluateNode(RecordSpan span, float t, int depth) {
  if (span.size < sizeof(FunctionNode) || depth > kMaxEvaluationDepth) return 0.0f;
  const FunctionNode node = span.Read<FunctionNode>();
  if (node.kind == kFunctionConstant) return node.value;
  const RecordSpan rest = span.From(sizeof(FunctionNode));
  if (node.kind == kFunctionWave) {
    if (rest.size < sizeof(WaveFunction)) return 0.0f;
    const WaveFunction wave = rest.Read<WaveFunction>();
    const uint32_t room = (rest.size - sizeof(WaveFunction)) / sizeof(float);
    // The count comes from the record, so it is checked against the bytes left before it sizes an
    // allocation. Dividing the space avoids the overflow that multiplying the count could bring.
    if (wave.pointCount > room) return 0.0f;
    std::vector<float> points(wave.pointCount);
    if (wave.pointCount != 0) std::memcpy(points.data(), rest.data + sizeof(WaveFunction), wave.pointCount * sizeof(float));
    return wave.Evaluate(t, points.empty() ? nullptr : points.data());
  }
  // Operands only ever lie after their operator, so the walk always ends.
  const float left = EvaluateNode(rest, t, depth + 1);
  // An offset below 12, such as -1 or 0, counts as no right operand and gives 0.
  const float right = node.rightOffset >= static_cast<int32_t>(sizeof(FunctionNode))
                          ? EvaluateNode(span.From(static_cast<uint32_t>(node.rightOffset)), t, depth + 1)
                          : 0.0f;
  switch (node.kind) {
    case kFunctionMultiply:
      return left * right;
    case kFunctionAdd:
      return left + right;
    case kFunctionSubtract:
      return left - right;
    case kFunctionDivide:
      return left / right;
    default:
      return 0.0f;
  }
}

}  // namespace

const char* GetWaveName(uint32_t type) { return type < kWaveTypeCount ? kWaves[type].name : kWaves[0].name; }

float InterpolateTable(const float* points, uint32_t count, float t) {
  if (count == 0) return 0.0f;
  if (t >= 1.0f) return points[count - 1];
  // Written as a negation so that a NaN also ends here and never reaches the conversion to an
  // index.
  if (!(t > 0.0f)) return points[0];
  // For the five LINEAR_WAVE points and t = 0.3, x is 1.2 and i is 1, so the result is 1.0 + (0.5
  // - 1.0) * 0.2 = 0.9.
  const float x = static_cast<float>(count - 1) * t;
  const uint32_t i = static_cast<uint32_t>(x);
  // Rounding can lift x to count - 1 for a t just below 1, where points[i + 1] would lie past the
  // end.
  if (i + 1 >= count) return points[count - 1];
  return points[i] + (points[i + 1] - points[i]) * (x - static_cast<float>(i));
}

float WaveFunction::Evaluate(float t, const float* points) const {
  float u = (t - phase) * inversePeriod;
  // Keeps the fraction of the period, also before the phase: -0.25 becomes 0.75.
  if ((flags & kWaveRepeat) != 0) u -= std::floor(u);
  if ((flags & kWaveMasked) != 0) {
    // Squeezes the wave into the first part of the period. With period 2 and mask 0.5 the factor
    // is 4, so the wave is over after 0.5 time units and the remaining 1.5 give 0. This comes
    // after the repeat step so that it applies to every period.
    u *= maskFactor;
    if (u > 1.0f) return 0.0f;
  }
  if (!(u >= 0.0f) || u >= 1.0f) return 0.0f;
  // A user curve takes precedence over the built-in type; a single point acts as a constant level.
  if (points != nullptr && pointCount >= 2) return InterpolateTable(points, pointCount, u) * amp;
  if (points != nullptr && pointCount == 1) return points[0] * amp;
  if (type == 0 || type >= kWaveTypeCount) return 0.0f;
  if (type == 1) return amp;
  const std::vector<float>& table = kWaves[type].points;
  return InterpolateTable(table.data(), static_cast<uint32_t>(table.size()), u) * amp;
}

void ParseFunction(const char* text, std::vector<uint8_t>& out) { ParseExpression(text ? text : "", out, 0); }

void ParseWaveFunction(const char* text, std::vector<uint8_t>& out) {
  WaveFunction wave;
  std::vector<float> points;
  ReadWaveType(text, wave, points);
  if (HasWord(text, "P")) wave.flags |= kWaveRepeat;
  float value = 0.0f;
  // Zero or negative periods are ignored, which keeps the default of 1 and the division below
  // defined.
  if (FindNumber(text, "period", value) && value > 0.0f) wave.period = value;
  wave.inversePeriod = 1.0f / wave.period;
  if (FindNumber(text, "amp", value)) wave.amp = value;
  if (FindNumber(text, "phase", value)) wave.phase = value;
  // Read after the period, which the factor depends on. The text is scanned anew for each key, so
  // their order in the text doesn't matter.
  if (FindNumber(text, "mask", value) && value > 0.0f) {
    wave.flags |= kWaveMasked;
    wave.maskFactor = 1.0f / (value / wave.period);
  }
  wave.pointCount = static_cast<uint32_t>(points.size());
  // The points must follow the header directly, because EvaluateNode reads them from there.
  AppendRecord(out, wave);
  for (float p : points) AppendRecord(out, p);
}

float EvaluateFunction(RecordSpan function, float t) { return EvaluateNode(function, t, 0); }

void WriteFunctionTemplate(std::string& out) {
  out += "function( type=<typestring>, [P], [period=n], [amp=n], [phase=n], [mask=n] )";
}
