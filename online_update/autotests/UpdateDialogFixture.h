#pragma once

#include "online_update/TDownloadDialog.h"
#include "online_update/autotests/TestSigner.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxes.h"
#include "platform/testing/TestHttpServer.h"
#include "ticker/SettingsFile.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

// The update dialog's bench: an application folder in a temporary directory
// (a dictionary, a 1234-byte program file, a stand-in updater script and the
// first-run settings), a parent window, and the update dialog on that folder
// against a local TestHttpServer with the test signer's key. Message boxes are
// recorded and answered by `answer`; pages to open and the program's end are
// recorded instead of happening.
class UpdateDialogFixture : public ::testing::Test {
protected:
    void prepare(const std::string& dictionary, const std::string& updater, std::chrono::milliseconds hangGuard)
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(path("config")));
        write("slownik.txt", dictionary);
        write("slownik", std::string(1234, 'p'));
        write("update", updater);
        ASSERT_EQ(::chmod(path("update").c_str(), 0755), 0);
        ASSERT_TRUE(SettingsFile::save(path("konfig.cfg"), TUstawienia::Domyslne()));

        form = std::make_unique<QWidget>();
        dialog = new TDownloadDialog(form.get(), dir.path().toStdString() + "/",
                                     UpdateServer{server.baseUrl(), signer.publicKeyHex()});
        dialog->setPageOpener([this](const QUrl& url) { opened.push_back(url); });
        dialog->setProgramEnder([this] { ++programEnded; });
        MessageBoxes::setResponder([this](const BoxRecord& box) {
            boxes.push_back(box);
            return answer(box);
        });
        // A showing that hangs is a failure, not a stuck test run.
        QTimer::singleShot(hangGuard, dialog, [this, hangGuard] {
            ADD_FAILURE() << "the dialog was still open after " << hangGuard.count() << " ms";
            dialog->done(0);
        });
    }

    void TearDown() override
    {
        MessageBoxes::setResponder({});
        form.reset();
    }

    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const { return FileOps::readAll(path(name)); }

    QTemporaryDir dir;
    TestHttpServer server;
    TestSigner signer;
    std::unique_ptr<QWidget> form;
    TDownloadDialog* dialog = nullptr;
    std::vector<BoxRecord> boxes;
    std::vector<QUrl> opened;
    int programEnded = 0;
    std::function<BoxButton(const BoxRecord&)> answer = [](const BoxRecord&) { return BoxNo; };
};
