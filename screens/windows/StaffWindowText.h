#pragma once
// What the staff window says about a crew member: the picture, skills and
// remark of each staff type, the Information page, and the remark about the
// workplace's customers and staffing.
#include <cstdint>
#include <string>

struct StaffTypeText {
  int32_t pictureFrame;  // -1: the picture keeps its frame
  const char* skills;
  const char* comments;
};

// The row of the staff type (compared exactly); the fallback for other names.
const StaffTypeText& FindStaffTypeText(const std::string& uniqueName);

// The workplace as the Comments page weighs it; all 0 without one.
struct WorkplaceFacts {
  uint32_t customers = 0;
  uint32_t places = 0;
  int32_t openings = 0;  // staff maximum minus staff hired
};

std::string StaffInformationText(float happiness, int32_t salary);
std::string StaffCommentsText(const std::string& uniqueName, const WorkplaceFacts& workplace);
