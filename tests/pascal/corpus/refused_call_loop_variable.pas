{ The loop variable passed to a var parameter inside its loop. }
procedure Reset(var x: integer);
begin
  x := 0;
end;

var
  i: integer;
begin
  for i := 1 to 3 do
    Reset(i);
end.
