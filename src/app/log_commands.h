#pragma once

class Workbench;

// The Tools menu's two log commands.
class LogCommands final {
  public:
    explicit LogCommands(Workbench& workbench) : m_workbench(workbench) {}

    void open_logs_folder();
    void view_latest_log();

  private:
    Workbench& m_workbench;
};
