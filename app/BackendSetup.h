#pragma once

class QCoreApplication;
class QQmlApplicationEngine;
class QWindow;

// Adds every font under ":/fonts" to the application font database.
void loadBundledFonts();

// Creates the back-end objects as children of app, wires them to each other and publishes them
// to the scene, then registers the scene's types.
void setupBackend(QCoreApplication& app, QQmlApplicationEngine& engine);

// Registers the types that scene documents import.
void registerSceneTypes();

// Makes the program's file and folder dialogs belong to the window: they stand over it, and it
// gets the keyboard back when they close.
void setDialogParent(QQmlApplicationEngine& engine, QWindow* window);
