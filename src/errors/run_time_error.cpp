#include "errors/run_time_error.h"

#include <utility>

namespace errors {

std::string ReportLine(ErrorCode code, const std::string& detail) {
  const ErrorInfo info = Describe(code);
  std::string text = "Run-time error '" + std::to_string(info.number) + "': ";
  text += info.description;
  if (!detail.empty()) {
    text += ". " + detail;
  }
  return text;
}

std::string ReportLine(const RunTimeError& error) { return error.what(); }

ErrorInfo Describe(ErrorCode code) {
  switch (code) {
    case ErrorCode::Overflow:
      return {6, "Overflow"};
    case ErrorCode::FileNotFound:
      return {53, "File not found"};
    case ErrorCode::PathNotFound:
      return {76, "Path not found"};
    case ErrorCode::PermissionDenied:
      return {70, "Permission denied"};
    case ErrorCode::DiskFull:
      return {61, "Disk full"};
    case ErrorCode::DeviceIoError:
      break;
  }
  return {57, "Device I/O error"};
}

RunTimeError::RunTimeError(ErrorCode code, std::string detail)
    : std::runtime_error(ReportLine(code, detail)), m_code(code), m_detail(std::move(detail)) {}

std::string ReportText(const RunTimeError& error) {
  std::string text = "Run-time error '" + std::to_string(error.Number()) + "':\n\n";
  text += error.Description();
  if (!error.Detail().empty()) {
    text += "\n\n" + error.Detail();
  }
  return text;
}

}  // namespace errors
