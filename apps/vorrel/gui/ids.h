#pragma once
// vorrel's command ids (the standard file, print and help commands are platform::cmd's).
namespace vorrel::id {

constexpr int ViewDx1 = 32771;
constexpr int ViewDx2 = 32772;
constexpr int ViewCx = 32773;
constexpr int ViewStats = 32774;
constexpr int ViewOverlay = 32779;
constexpr int ViewJitter = 32780;
constexpr int ViewShimmer = 32782;
constexpr int ViewCum1 = 32784;
constexpr int ViewCum2 = 32785;
constexpr int HelpContents = 32786;
constexpr int FileSaveStatistics = 32787;
constexpr int ViewPhonetogram = 32791;
constexpr int ViewQx = 32793;
constexpr int EditCopyDisplay = 32795;
constexpr int EditCopyStats = 32796;
constexpr int CaptionPane = 59142;

}  // namespace vorrel::id
