#pragma once

#include <vector>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace pelgro::servicestest {

// The SMTP server of smtp_sink.py, listening on 127.0.0.1 for one test. Every message it
// accepted is on disk before the client hears "250", so a test reads them right after the
// send returns.
class SmtpSink {
public:
    ~SmtpSink() { stop(); }

    // Starts the server; false (with the reason) when no Python with aiosmtpd runs it.
    bool start(QString* why)
    {
        const QString script = QStringLiteral(PELGRO_SMTP_SINK_SCRIPT);
        // Debian's interpreter first: a Python on PATH (pyenv, venv) may lack aiosmtpd.
        for (const QString& python :
             {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            process_.start(python, {script, folder_.path()});
            if (!process_.waitForStarted(3000))
                continue;
            const QDeadlineTimer deadline(5000);
            while (!process_.canReadLine() && process_.state() == QProcess::Running &&
                   process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            }
            bool ok = false;
            port_ = process_.canReadLine() ? process_.readLine().trimmed().toInt(&ok) : 0;
            if (ok && port_ > 0)
                return true;
            *why += python + QStringLiteral(": ") +
                    QString::fromUtf8(process_.readAllStandardError()) + QLatin1Char('\n');
            stop();
        }
        return false;
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    QString url() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(port_); }

    // The messages received so far, in order of arrival.
    std::vector<QJsonObject> messages() const
    {
        std::vector<QJsonObject> result;
        for (int n = 1;; ++n) {
            QFile file(folder_.filePath(QStringLiteral("message-%1.json").arg(n)));
            if (!file.open(QIODevice::ReadOnly))
                return result;
            result.push_back(QJsonDocument::fromJson(file.readAll()).object());
        }
    }

private:
    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
};

} // namespace pelgro::servicestest
