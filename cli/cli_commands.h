// The subcommands of zarnekto; each answers the process's exit status.
#pragma once

#include <string>
#include <vector>

int RunCommand(const std::vector<std::string>& args);
int DemoCommand(const std::vector<std::string>& args);
int MeasureCommand(const std::vector<std::string>& args);
int ToolsCommand(const std::vector<std::string>& args);
int SelftestCommand(const std::vector<std::string>& args);
int WatchCommand(const std::vector<std::string>& args);
