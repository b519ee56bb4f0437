; The installer's own messages in the program's seven languages (the pages' texts come with NSIS).
; "$\r$\n" breaks a line.

LangString StillBoosted ${LANG_ENGLISH} \
    "Tarvelo is boosted: it has stopped services or ended programs, and only Tarvelo can bring them back.$\r$\n$\r$\nOpen Tarvelo, click Restore, then uninstall it again."
LangString StillBoosted ${LANG_GERMAN} \
    "Tarvelo ist im Boost: Es hat Dienste angehalten oder Programme beendet, und nur Tarvelo kann sie zurückholen.$\r$\n$\r$\nÖffnen Sie Tarvelo, klicken Sie auf „Wiederherstellen“ und deinstallieren Sie es dann erneut."
LangString StillBoosted ${LANG_FRENCH} \
    "Tarvelo est en mode Boost : il a arrêté des services ou fermé des programmes, et seul Tarvelo peut les rétablir.$\r$\n$\r$\nOuvrez Tarvelo, cliquez sur « Restaurer », puis relancez la désinstallation."
LangString StillBoosted ${LANG_SPANISH} \
    "Tarvelo está en Boost: ha detenido servicios o cerrado programas, y solo Tarvelo puede recuperarlos.$\r$\n$\r$\nAbra Tarvelo, haga clic en «Restaurar» y vuelva a desinstalarlo."
LangString StillBoosted ${LANG_PORTUGUESEBR} \
    "O Tarvelo está em Boost: ele parou serviços ou encerrou programas, e só o Tarvelo pode trazê-los de volta.$\r$\n$\r$\nAbra o Tarvelo, clique em “Restaurar” e depois desinstale-o novamente."
LangString StillBoosted ${LANG_POLISH} \
    "Tarvelo jest w trybie Boost: zatrzymał usługi lub zakończył programy i tylko Tarvelo może je przywrócić.$\r$\n$\r$\nOtwórz Tarvelo, kliknij „Przywróć”, a potem odinstaluj go ponownie."
LangString StillBoosted ${LANG_RUSSIAN} \
    "Tarvelo в режиме Boost: он остановил службы или завершил программы, и вернуть их может только Tarvelo.$\r$\n$\r$\nОткройте Tarvelo, нажмите «Восстановить» и затем снова запустите удаление."
