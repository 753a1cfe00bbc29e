/*
 * Parses expression text into a byte buffer of nodes and evaluates that buffer at a given time,
 * comparing the results with worked values. Further tests call the table interpolation directly
 * and feed the parser and evaluator extreme or damaged input, which has to end in 0 or simply
 * return.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "particles/WaveFunction.h"

namespace {

float Evaluate(const char* text, float t) {
  std::vector<uint8_t> nodes;
  ParseFunction(text, nodes);
  return EvaluateFunction({nodes.data(), static_cast<uint32_t>(nodes.size())}, t);
}

struct Case {
  const char* text;
  float t;
  float expected;
};

TEST(WaveFunctionTest, ExpressionsAndWaves) {
  const Case cases[] = {
      {"function(type=LINEAR_RISE)", 0.25f, 0.25f},
      {"function(type=LINEAR_RISE)", 1.0f, 0.0f},
      {"function(type=LINEAR_RISE, P)", 1.25f, 0.25f},
      {"function(type=SMOOTH_SPIKE, period=2)", 1.0f, 1.0f},
      {"function(type=LINEAR_FALL, mask=0.5)", 0.25f, 0.5f},
      {"function(type=LINEAR_FALL, mask=0.5)", 0.6f, 0.0f},
      {"function(type=(0, 10))", 0.5f, 5.0f},
      {"function(type=(7))", 0.0f, 7.0f},
      {"function(type=(7))", 0.99f, 7.0f},
      {"function(type=(7))", 1.0f, 0.0f},
      {"2 * function(type=CONSTANT) + 1", 0.5f, 3.0f},
      {"10 - 2 - 3", 0.0f, 5.0f},
      {"2 + 3 * 4", 0.0f, 14.0f},
      {"0.5 * function(type=CONSTANT)", 0.5f, 0.0f},
      {"1/2 * function(type=CONSTANT)", 0.5f, 0.5f},
      {"", 0.5f, 0.0f},
      {"function(type=NO_SUCH_WAVE)", 0.5f, 0.0f},
      {"function(TYPE=constant, amp=255)", 0.5f, 255.0f},
      {"function(type=CONSTANT, phase=0.5)", 0.25f, 0.0f},
      {"(function(type=CONSTANT))", 0.5f, 1.0f},
  };
  // With mask=0.5 the wave is squeezed into the first half of its period: at 0.25 it is halfway
  // down, 0.5, and at 0.6 it is over. A single wave gives 0 from its end onwards, while P repeats
  // it, so 1.25 reads like 0.25.
  for (const Case& c : cases) {
    EXPECT_NEAR(Evaluate(c.text, c.t), c.expected, 1e-5f) << c.text << " at " << c.t;
  }
}

TEST(WaveFunctionTest, InterpolatesTablesAtTheirEnds) {
  const float points[] = {1.0f, 3.0f, 5.0f};
  EXPECT_FLOAT_EQ(InterpolateTable(points, 3, -1.0f), 1.0f);
  // Three points span two intervals: 0.25 x 2 = 0.5, halfway between 1 and 3. Positions below 0
  // give the first point, and 1 gives the last.
  EXPECT_FLOAT_EQ(InterpolateTable(points, 3, 0.25f), 2.0f);
  EXPECT_FLOAT_EQ(InterpolateTable(points, 3, 1.0f), 5.0f);
}

TEST(WaveFunctionTest, DeepNestingAndDamagedNodesStaySafe) {
  std::string deep(5000, '(');
  deep += "1";
  EXPECT_FLOAT_EQ(Evaluate(deep.c_str(), 0.0f), 0.0f);
  std::string chain = "1";
  // Only the return is checked here, not the sum.
  for (int i = 0; i < 3000; ++i) chain += "+1";
  EXPECT_NO_FATAL_FAILURE(Evaluate(chain.c_str(), 0.0f));

  // An operator whose right operand points past the end, and a wave claiming more points than it holds.
  const FunctionNode add{kFunctionAdd, 400, 0.0f};
  std::vector<uint8_t> bytes(sizeof(add));
  std::memcpy(bytes.data(), &add, sizeof(add));
  EXPECT_FLOAT_EQ(EvaluateFunction({bytes.data(), static_cast<uint32_t>(bytes.size())}, 0.0f), 0.0f);
  std::vector<uint8_t> wave;
  ParseFunction("function(type=(1, 2, 3))", wave);
  // Dropping 4 bytes, one float, leaves the wave's last point outside the given size.
  EXPECT_FLOAT_EQ(EvaluateFunction({wave.data(), static_cast<uint32_t>(wave.size() - 4)}, 0.5f), 0.0f);
}

}  // namespace
