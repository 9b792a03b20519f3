#ifndef PLUGINLOADER_H
#define PLUGINLOADER_H

#include <QString>

/*
 * Loads an app-control plugin the way the HMI host does: dlopen by path,
 * then CreateAppControl and DestroyAppControl by their plain names. The
 * library stays loaded for the rest of the process, as on the target.
 */
class PluginLoader
{
public:
    using LoaderCallback = void (*)(void *data, int value);

    explicit PluginLoader(const QString &path);

    // On failure `error` names the path and the reason.
    bool load(QString *error);
    QString path() const;

    // Hands the plugin the QML context (a QQmlContext*), the name to publish
    // its controller under, and the callback it reports back to.
    void createAppControl(void *context, const QString &name, LoaderCallback callback, void *data) const;
    void destroyAppControl() const;

private:
    using CreateFunction = void (*)(void *, QString, LoaderCallback, void *);
    using DestroyFunction = void (*)();

    QString m_path;
    CreateFunction m_create = nullptr;
    DestroyFunction m_destroy = nullptr;
};

#endif // PLUGINLOADER_H
