-- The timetable's heavy paths: a semester's meetings by class and by
-- weekday (the planner's reads, the room and teacher conflict checks, the
-- free-room list), a class's teachers, a teacher's classes, a semester's
-- classes by code, and a room by building and code.
CREATE INDEX IX_DUTSDAY_SEM_UTS ON D_UTSDAY (SEM, UTS_CD);
CREATE INDEX IX_DUTSDAY_SEM_DOW ON D_UTSDAY (SEM, DOW);
CREATE INDEX IX_DUTSDAY_PLACE ON D_UTSDAY (SEM, PLC_CD, OBJ_CD);
CREATE INDEX IX_DUTSTCH_SEM_UTS ON D_UTSTCH (SEM, UTS_CD);
CREATE INDEX IX_DUTSTCH_TCH ON D_UTSTCH (TCH_CD, SEM);
CREATE INDEX IX_DUNITS_SEM_CODE ON D_UNITS (SEM, CODE);
CREATE INDEX IX_DPLACES_CODE ON D_PLACES (OBJ_CD, CODE);
