#include "commandline.h"

namespace brisko {

void COption::parseParam(const QString& param, bool isFlag, bool /*isLast*/) {
  QString flag;
  if (isFlag)
    flag = param;
  else if (param.startsWith('/') && param.count('/') == 1)
    flag = param.mid(1);
  if (flag.startsWith('w')) waveformOnly = true;
  if (flag.startsWith('s')) analysisOnly = true;
  shellCommand = ShellCommand::FileNew;
  fileName.clear();
}

}  // namespace brisko
