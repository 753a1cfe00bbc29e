/*
 * Checks the manager's registry of kinds by name, the named text form of a single value, and the
 * closed state of the editor in a plain CParamManager. Each test makes its own manager and
 * registers the standard kinds where it needs them; the values belong to the test, not to the
 * manager.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "level/EnumParamDef.h"
#include "level/IntegerParamDef.h"
#include "level/ParamManager.h"
#include "level/VectorParamDef.h"
#include "platform/DebugSink.h"

namespace {

TEST(ParamManagerTest, RegistryByExactName) {
  CParamManager manager;
  manager.RegisterStandardParamTypes();
  for (const char* name : {"Boolean", "Integer", "Number", "String", "3DVector", "Orientation", "Box", "Predicate",
                           "Script", "Path", "BooleanVector", "ScriptVector", "PathVector"}) {
    ASSERT_NE(manager.FindParamType(name), nullptr) << name;
    EXPECT_EQ(manager.FindParamType(name)->Name, name);
  }
  // Unlike enumeration names and text keys, kind names are matched with their case.
  EXPECT_EQ(manager.FindParamType("boolean"), nullptr);
  EXPECT_EQ(manager.FindParamType("IntegerVector")->Code, kParamVector);

  CParamDef* first = manager.FindParamType("Boolean");
  platform::DebugCapture capture;
  // A name already taken is refused with null and a debug line, and pointers to the first kind
  // stay valid.
  EXPECT_EQ(manager.RegisterParamType(std::make_unique<CEnumParamDef>(kParamEnumeration, "Boolean")), nullptr);
  EXPECT_TRUE(capture.Contains("Parameter Type Boolean Already Used!\n"));
  EXPECT_EQ(manager.FindParamType("Boolean"), first);

  manager.RegisterEnumKind(kParamEnumeration, "Characters");
  ASSERT_NE(manager.FindParamType("Characters"), nullptr);
  EXPECT_EQ(manager.FindParamType("Characters")->Code, kParamEnumeration);
}

TEST(ParamManagerTest, NamedText) {
  CParamManager manager;
  manager.RegisterStandardParamTypes();
  const CParamDef& integer = *manager.FindParamType("Integer");
  int32_t value = 3;
  std::string text;
  WriteNamedParam(integer, &value, text);
  EXPECT_EQ(text, "Integer = 3\r\n\r\n");
  int32_t read = 0;
  EXPECT_TRUE(ReadParamFromText(integer, &read, text.c_str()));
  EXPECT_EQ(read, 3);

  struct Case {
    const char* text;
    bool found;
  };
  // Null text counts as not found. The kind's name must be a whole key at the top level: one
  // inside another block does not count, nor does the shorter "Integer". An empty block does count
  // as found.
  const Case cases[] = {{nullptr, false},
                        {"Other = { IntegerVector = { 1 } }", false},
                        {"Integer = 5", false},
                        {"IntegerVector = {\r\n}\r\n", true}};
  const CParamDef& vector = *manager.FindParamType("IntegerVector");
  for (const Case& c : cases) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[vector.GetValueSize()]);
    vector.ConstructDefault(block.get());
    EXPECT_EQ(ReadParamFromText(vector, block.get(), c.text), c.found) << (c.text ? c.text : "null");
    vector.Destroy(block.get());
  }
}

TEST(ParamManagerTest, EditorIsNeverOpen) {
  CParamManager manager;
  EXPECT_FALSE(manager.IsEditing());
  EXPECT_FALSE(manager.IsEditorOpen());
  EXPECT_EQ(manager.GetEditedKey(), nullptr);
  // Closing twice with nothing open must do no harm.
  manager.CloseEditor();
  manager.CloseEditor();
  EXPECT_FALSE(manager.IsEditing());
}

}  // namespace
