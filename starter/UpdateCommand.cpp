/*
 * Runs one complete update through a CUpdater: the dialog first, then the security settings, the
 * connection, the transfer and the final commit.
 */
#include "starter/UpdateCommand.h"

#include <string>

#include "framework/FileUtils.h"
#include "starter/Updater.h"

bool RunUpdateCommand(const StarterConfig& config, IUpdateStatusDialog* dialog, const std::atomic<bool>* cancel) {
  std::string workingFolder;
  GetWorkingDirectory(workingFolder);
  CUpdater updater;
  updater.CreateStatusDialog(dialog);
  // Comes before the connection, so that the cancel flag is already in force while connecting.
  updater.SetSecurity(config.updatePublicKey, config.allowUnsignedUpdates, cancel);
  updater.ConnectToUpdateServer(nullptr, config.updateHost.c_str(), config.updateUser.c_str(),
                                config.updatePassword.c_str(), config.updatePort,
                                config.requireTls ? platform::FtpTls::kRequired : platform::FtpTls::kOffered);
  updater.RunUpdate(config.updateFolder.c_str(), workingFolder.c_str());
  // Called even after a failed connection or transfer, because this is also where the OK button
  // gets enabled.
  updater.FinishUpdate();
  return updater.FinishedOk();
}
